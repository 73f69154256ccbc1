/*
 * Reads a PNG's declared width and height from its first 24 bytes without decoding anything. The
 * signature and the IHDR chunk's length and type must match byte for byte, and then two big-endian
 * 32-bit words follow.
 */
#include "core/util/png_size.h"

#include <algorithm>
#include <array>

namespace ulmix {
namespace {

constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The first chunk: its length (13), its type, then width and height.
constexpr std::array<std::uint8_t, 8> ihdr_start{0, 0, 0, 13, 'I', 'H', 'D', 'R'};

// Most significant byte first: the bytes 00 00 01 00 give 256.
std::uint32_t big_endian(std::span<const std::uint8_t, 4> bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         std::uint32_t{bytes[3]};
}

}  // namespace

std::optional<PngSize> png_size(std::span<const std::uint8_t> bytes) {
  // The signature, the chunk's length and type, then four bytes each for width and height: 24
  // bytes.
  constexpr std::size_t header = png_signature.size() + ihdr_start.size() + 8;
  if (bytes.size() < header || !std::equal(png_signature.begin(), png_signature.end(), bytes.begin()) ||
      !std::equal(ihdr_start.begin(), ihdr_start.end(), bytes.begin() + png_signature.size())) {
    return std::nullopt;
  }
  auto sizes = bytes.subspan(png_signature.size() + ihdr_start.size());
  return PngSize{big_endian(sizes.first<4>()), big_endian(sizes.subspan<4, 4>())};
}

}  // namespace ulmix
