/*
 * Turns RGBA buffers and PNG bytes into GdkPixbufs and renders a pixbuf as StatusNotifierItem
 * pixmaps. pixbuf_from_rgba copies checked pixels into a new pixbuf. pixbuf_from_png reads the
 * PNG's declared size before a PNG-only loader decodes anything. argb32_pixmaps scales one pixbuf
 * to each requested square side and repacks its bytes as ARGB.
 */
#include "platform/linux/gtk.icon.h"

#include <string>

#include "core/util/png_size.h"

namespace ulmix::platform {

Result<RefPtr<GdkPixbuf>> pixbuf_from_rgba(const framework::RgbaImageView& image) {
  // check_picture rejects the picture before any byte is copied, and its error is passed on
  // unchanged.
  if (auto whole = check_picture(image); !whole) return whole.error();
  // Rows are packed without padding, four bytes per pixel: a picture 16 pixels wide has a stride
  // of 64.
  const std::size_t stride = std::size_t{image.width} * 4;
  // g_bytes_new copies the pixels, so the pixbuf does not depend on the caller's buffer.
  Handle<GBytes, g_bytes_unref> bytes(g_bytes_new(image.pixels.data(), image.pixels.size()));
  auto pixbuf = RefPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, /*has_alpha=*/TRUE, /*bits_per_sample=*/8,
      static_cast<int>(image.width), static_cast<int>(image.height), static_cast<int>(stride)));
  if (!pixbuf) return Error{"the picture cannot be made into an icon"};
  return pixbuf;
}

Result<RefPtr<GdkPixbuf>> pixbuf_from_png(std::span<const std::uint8_t> png, std::uint32_t largest_side) {
  auto size = png_size(png);
  if (!size) return Error{"only PNG pictures are taken"};
  // The sizes come from the header alone: a 512 x 512 PNG against 256 is refused as larger than
  // 256 x 256.
  if (size->width > largest_side || size->height > largest_side) {
    const std::string largest = std::to_string(largest_side);
    return Error{"the picture of " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                 " pixels is larger than " + largest + " x " + largest};
  }
  GErrorHandle failure;
  auto loader = RefPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type("png", failure.out()));
  if (!loader) return Error{std::string("no PNG reader: ") + (failure ? failure.get()->message : "none installed")};
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), failure.out());
  // Closed whatever the write gave: a loader must see the end of its data.
  GErrorHandle closing;
  // When the write failed its error is already in failure, so any error from closing goes to its
  // own handle instead of being set on top of it.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? failure.out() : closing.out());
  if (!written || !closed) return Error{failure ? failure.get()->message : "not a PNG picture"};
  GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!picture) return Error{"not a PNG picture"};
  // The loader owns the pixbuf it hands out, so a reference is taken for the result to outlive the
  // loader.
  return RefPtr<GdkPixbuf>::retain(picture);
}

GVariant* argb32_pixmaps(GdkPixbuf* picture, std::span<const int> sides) {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  for (int side : sides) {
    // A picture already at this side is used as it is; any other is scaled with GDK_INTERP_HYPER,
    // the slowest and smoothest interpolation.
    const bool same_size = gdk_pixbuf_get_width(picture) == side && gdk_pixbuf_get_height(picture) == side;
    auto scaled = same_size ? RefPtr<GdkPixbuf>::retain(picture)
                            : RefPtr<GdkPixbuf>::adopt(gdk_pixbuf_scale_simple(picture, side, side, GDK_INTERP_HYPER));
    // A side the scaler fails to produce is left out, so the array can hold fewer entries than
    // sides.
    if (!scaled) continue;
    const int channels = gdk_pixbuf_get_n_channels(scaled.get());
    const int stride = gdk_pixbuf_get_rowstride(scaled.get());
    const guint8* rows = gdk_pixbuf_read_pixels(scaled.get());
    std::string argb;
    argb.reserve(std::size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
      const guint8* pixel = rows + std::size_t(y) * stride;
      for (int x = 0; x < side; ++x, pixel += channels) {
        // Pixbufs without alpha have three channels, and their pixels are written fully opaque
        // with alpha 0xff.
        argb += static_cast<char>(channels == 4 ? pixel[3] : 0xff);
        argb += static_cast<char>(pixel[0]);
        argb += static_cast<char>(pixel[1]);
        argb += static_cast<char>(pixel[2]);
      }
    }
    // The variant copies the bytes, so the local string can go; the builder sinks the floating
    // value passed through @ay.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    g_variant_builder_add(&pixmaps, "(ii@ay)", side, side, bytes);
  }
  return g_variant_builder_end(&pixmaps);
}

}  // namespace ulmix::platform
