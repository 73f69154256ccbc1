#pragma once
// Bytes from the system's random source (getrandom).

#include <cstdint>
#include <span>

namespace ulmix {

// False when the source fails.
bool fill_random(std::span<std::uint8_t> bytes);

}  // namespace ulmix
