#pragma once
// ZeroMQ Base-85 (Z85): four bytes become five printable characters. The
// encoding is defined only for lengths divisible by four.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ulmix {

// Empty when the length is not a multiple of four.
std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace ulmix
