#pragma once
// Bytes from the system's random source (getrandom), and names drawn from it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ulmix {

// False when the source fails.
bool fill_random(std::span<std::uint8_t> bytes);

// `length` ASCII letters and digits, each of the 62 as likely as the others;
// none when the source fails (errno says why).
std::optional<std::string> random_name(std::size_t length);

}  // namespace ulmix
