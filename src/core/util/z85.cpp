/*
 * Encodes bytes as Z85 text: each group of four bytes becomes five characters from the
 * 85-character alphabet.
 */
#include "core/util/z85.h"

#include <string_view>

namespace ulmix {
namespace {

constexpr std::string_view alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(alphabet.size() == 85);

}  // namespace

std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
  // No padding is added; empty input gives an empty string.
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // The four bytes read as one big-endian 32-bit value.
    std::uint32_t value = static_cast<std::uint32_t>(bytes[i]) << 24 |
                          static_cast<std::uint32_t>(bytes[i + 1]) << 16 |
                          static_cast<std::uint32_t>(bytes[i + 2]) << 8 |
                          static_cast<std::uint32_t>(bytes[i + 3]);
    char group[5];
    // Fills the group from its end, so the most significant base-85 digit comes first.
    for (int j = 4; j >= 0; --j) {
      group[j] = alphabet[value % 85];
      value /= 85;
    }
    text.append(group, 5);
  }
  return text;
}

}  // namespace ulmix
