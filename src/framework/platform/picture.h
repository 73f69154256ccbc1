#pragma once
// Pictures as the backend takes them: window, tray and URL-scheme icons.
// One area of the platform interface (framework/platform.h, whose rules
// hold here too).

#include <cstdint>
#include <span>
#include <string>

#include "core/util/result.h"

namespace ulmix::framework {

// A picture as rows of red, green, blue, alpha bytes from the top; the pixels
// belong to the caller and outlive the call that takes the view.
struct RgbaImageView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> pixels;  // width * height * 4 bytes
};

// An error for a picture without pixels or whose buffer does not hold
// width * height * 4 bytes.
inline Result<void> check_picture(const RgbaImageView& image) {
  // Rows longer than this overflow the int strides the desktop's image
  // libraries use.
  constexpr std::uint32_t largest_side = 0x7FFFFFFF / 4;
  if (image.width == 0 || image.height == 0 || image.width > largest_side) {
    return Error{"the picture has no pixels"};
  }
  const std::size_t stride = std::size_t{image.width} * 4;
  if (image.pixels.size() != stride * image.height) {
    return Error{"the picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                 " pixels has " + std::to_string(image.pixels.size()) + " bytes"};
  }
  return {};
}

}  // namespace ulmix::framework
