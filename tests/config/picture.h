/*
 * Test helpers that read files of the source tree as raw bytes and turn PNG bytes into a Picture.
 * A Picture holds straight-alpha RGBA rows with no padding, so two pictures can be compared byte
 * for byte.
 */
#pragma once
// Test helpers: files of the repository and their pixels, decoded with
// gdk-pixbuf (the library the build's icon tool uses too).

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace ulmix::testing_support {

// Paths are relative to ULMIX_SOURCE_DIR. A file that cannot be opened reads as an empty string.
inline std::string repository_file(const std::string& relative) {
  std::ifstream in(std::string(ULMIX_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, rows top down
};

// Returns nothing unless all the bytes load and the pixbuf has 4 channels of 8 bits, so pictures
// without alpha are rejected and not converted.
inline std::optional<Picture> decode_picture(const std::string& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  std::optional<Picture> picture;
  if (written && closed && pixbuf != nullptr && gdk_pixbuf_get_n_channels(pixbuf) == 4 &&
      gdk_pixbuf_get_bits_per_sample(pixbuf) == 8) {
    picture = Picture{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), {}};
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int row = 0; row < picture->height; ++row) {
      // Rows can be padded up to the rowstride, so only width × 4 bytes of each row are copied: a
      // 32-pixel row gives 128 bytes.
      const guint8* start = pixels + row * stride;
      picture->rgba.insert(picture->rgba.end(), start, start + picture->width * 4);
    }
  }
  // The pixbuf belongs to the loader, so every pixel is copied out before the loader is released.
  g_object_unref(loader);
  return picture;
}

}  // namespace ulmix::testing_support
