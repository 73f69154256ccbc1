// png_to_rgba <picture.png> <out.rgba>: writes the 256 x 256 pixels of the
// picture as straight RGBA, 4 bytes a pixel, rows top down (262,144 bytes).
// Anything else is refused, so that a wrong picture fails the build.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int side = 256;

// Lets the unique_ptr release the pixbuf's reference when it is reset or leaves scope.
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, ObjectUnref>;

int fail(const std::string& message) {
  std::fprintf(stderr, "png_to_rgba: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: png_to_rgba <picture.png> <out.rgba>");
  GError* raw_error = nullptr;
  Pixbuf picture(gdk_pixbuf_new_from_file(argv[1], &raw_error));
  // Owned at once, so the GError is freed on every return below, including the success path.
  std::unique_ptr<GError, ErrorFree> error(raw_error);
  if (!picture) return fail(std::string(argv[1]) + ": " + (error ? error->message : "cannot be read"));
  if (gdk_pixbuf_get_width(picture.get()) != side || gdk_pixbuf_get_height(picture.get()) != side) {
    return fail(std::string(argv[1]) + " is not 256 x 256 pixels");
  }
  if (!gdk_pixbuf_get_has_alpha(picture.get())) {
    // gdk_pixbuf_add_alpha returns a new pixbuf with every pixel opaque (FALSE means no colour
    // becomes transparent); reset then drops the reference to the old one.
    picture.reset(gdk_pixbuf_add_alpha(picture.get(), FALSE, 0, 0, 0));
    if (!picture) return fail("cannot add an alpha channel");
  }
  // Alpha alone is not enough: a picture that decodes to another colour space or sample depth is
  // still refused.
  if (gdk_pixbuf_get_colorspace(picture.get()) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(picture.get()) != 8 || gdk_pixbuf_get_n_channels(picture.get()) != 4) {
    return fail(std::string(argv[1]) + " does not decode to 8-bit RGBA");
  }

  const guint8* pixels = gdk_pixbuf_read_pixels(picture.get());
  const int rowstride = gdk_pixbuf_get_rowstride(picture.get());
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  for (int row = 0; row < side && out; ++row) {
    // Rows may be padded, so each starts at row * rowstride and only 256 * 4 = 1024 bytes are
    // taken; 256 rows give 262,144 bytes.
    out.write(reinterpret_cast<const char*>(pixels + row * rowstride), side * 4);
  }
  // Closing flushes the buffer, so checking afterwards also catches a failed final write.
  out.close();
  if (!out) return fail(std::string("cannot write ") + argv[2]);
  return 0;
}
