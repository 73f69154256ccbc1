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

GVariant* argb32_pixmaps(GdkPixbuf* picture, std::span<const int> sides) {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  for (int side : sides) {
    const bool same_size = gdk_pixbuf_get_width(picture) == side && gdk_pixbuf_get_height(picture) == side;
    auto scaled = same_size ? RefPtr<GdkPixbuf>::retain(picture)
                            : RefPtr<GdkPixbuf>::adopt(gdk_pixbuf_scale_simple(picture, side, side, GDK_INTERP_HYPER));
    if (!scaled) continue;
    const int channels = gdk_pixbuf_get_n_channels(scaled.get());
    const int stride = gdk_pixbuf_get_rowstride(scaled.get());
    const guint8* rows = gdk_pixbuf_read_pixels(scaled.get());
    std::string argb;
    argb.reserve(std::size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
      const guint8* pixel = rows + std::size_t(y) * stride;
      for (int x = 0; x < side; ++x, pixel += channels) {
        argb += static_cast<char>(channels == 4 ? pixel[3] : 0xff);
        argb += static_cast<char>(pixel[0]);
        argb += static_cast<char>(pixel[1]);
        argb += static_cast<char>(pixel[2]);
      }
    }
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    g_variant_builder_add(&pixmaps, "(ii@ay)", side, side, bytes);
  }
  return g_variant_builder_end(&pixmaps);
}

}  // namespace ulmix::platform
