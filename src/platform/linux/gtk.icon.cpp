#include "platform/linux/gtk.icon.h"

#include <string>

namespace ulmix::platform {

Result<RefPtr<GdkPixbuf>> pixbuf_from_rgba(const framework::RgbaImageView& image) {
  if (auto whole = check_picture(image); !whole) return whole.error();
  const std::size_t stride = std::size_t{image.width} * 4;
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
