#pragma once
// The pixel size a PNG file declares, read from its header before anything
// decodes it, so that a picture too large to take is refused unread.

#include <cstdint>
#include <optional>
#include <span>

namespace ulmix {

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The width and height of the IHDR chunk, which a PNG file holds right after
// its signature; none for bytes that do not begin that way.
std::optional<PngSize> png_size(std::span<const std::uint8_t> bytes);

}  // namespace ulmix
