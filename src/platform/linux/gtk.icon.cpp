#include "platform/linux/gtk.icon.h"

#include <limits>
#include <string>

namespace ulmix::platform {

Result<RefPtr<GdkPixbuf>> pixbuf_from_rgba(const framework::RgbaImageView& image) {
  constexpr std::uint32_t largest_side = std::numeric_limits<int>::max() / 4;
  if (image.width == 0 || image.height == 0 || image.width > largest_side) {
    return Error{"the picture has no pixels"};
  }
  const std::size_t stride = std::size_t{image.width} * 4;
  if (image.pixels.size() != stride * image.height) {
    return Error{"the picture of " + std::to_string(image.width) + " x " +
                 std::to_string(image.height) + " pixels has " +
                 std::to_string(image.pixels.size()) + " bytes"};
  }
  Handle<GBytes, g_bytes_unref> bytes(g_bytes_new(image.pixels.data(), image.pixels.size()));
  auto pixbuf = RefPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, /*has_alpha=*/TRUE, /*bits_per_sample=*/8,
      static_cast<int>(image.width), static_cast<int>(image.height), static_cast<int>(stride)));
  if (!pixbuf) return Error{"the picture cannot be made into an icon"};
  return pixbuf;
}

}  // namespace ulmix::platform
