/*
 * Tests how raw RGBA buffers and PNG files become GdkPixbuf objects. The inputs come from
 * gdk-pixbuf itself: picture_file draws a one-colour picture and saves it in a named format, so
 * the PNG reader meets real files of each kind. A raw buffer must hold exactly four bytes per
 * pixel with both sides nonzero. PNG input is refused when it is another format or a side exceeds
 * the largest side given, and the error names the refused size.
 */
#include "platform/linux/gtk.icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulmix::platform {
namespace {

// A picture of one colour in the format gdk-pixbuf writes under `type`.
std::vector<std::uint8_t> picture_file(int width, int height, const char* type) {
  // Eight bits per channel with alpha, the same four bytes per pixel that pixbuf_from_rgba takes.
  auto pixbuf = RefPtr<GdkPixbuf>::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
  gdk_pixbuf_fill(pixbuf.get(), 0x336699ff);
  gchar* buffer = nullptr;
  gsize size = 0;
  GErrorHandle failure;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, type, failure.out(), nullptr))
      << type << ": " << (failure ? failure.get()->message : "");
  // The handle takes ownership of the buffer gdk_pixbuf_save_to_buffer allocated; the bytes are
  // copied into the returned vector before it frees them.
  GCharsHandle owned(buffer);
  auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(PixbufFromRgba, KeepsEveryPixelInOrder) {
  // Two by one: opaque red, then half-transparent blue.
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128};
  // With a single row, the first eight stored bytes are the whole picture, so row padding cannot
  // affect the comparison.
  auto pixbuf = pixbuf_from_rgba({2, 1, pixels});
  ASSERT_TRUE(pixbuf) << pixbuf.error().message;
  GdkPixbuf* made = pixbuf->get();
  EXPECT_EQ(gdk_pixbuf_get_width(made), 2);
  EXPECT_EQ(gdk_pixbuf_get_height(made), 1);
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(made));
  const guint8* stored = gdk_pixbuf_read_pixels(made);
  EXPECT_EQ(std::vector<std::uint8_t>(stored, stored + 8), pixels);
}

TEST(PixbufFromRgba, RefusesBuffersThatDoNotFit) {
  const std::vector<std::uint8_t> seven(7, 0);
  const std::vector<std::uint8_t> eight(8, 0);
  struct Row {
    std::uint32_t width, height;
    const std::vector<std::uint8_t>& pixels;
  };
  // Seven bytes are too few for 2x1 and eight too many for 1x1, so both short and overlong buffers
  // are refused; a zero width or height is refused whatever the buffer holds.
  const Row rows[] = {{2, 1, seven}, {1, 1, eight}, {0, 2, eight}, {2, 0, eight}, {0, 0, seven}};
  for (const auto& row : rows) {
    EXPECT_FALSE(pixbuf_from_rgba({row.width, row.height, row.pixels}))
        << row.width << "x" << row.height << " with " << row.pixels.size() << " bytes";
  }
}

TEST(PixbufFromPng, ReadsPngPicturesUpToTheLargestSide) {
  for (auto [width, height] : {std::pair{16, 16}, std::pair{1024, 1024}, std::pair{1, 1024}}) {
    // 1024 on a side equals the limit and is accepted, and 1x1024 checks that each side is
    // compared on its own.
    auto picture = pixbuf_from_png(picture_file(width, height, "png"), 1024);
    ASSERT_TRUE(picture) << width << "x" << height << ": " << picture.error().message;
    EXPECT_EQ(gdk_pixbuf_get_width(picture->get()), width);
    EXPECT_EQ(gdk_pixbuf_get_height(picture->get()), height);
  }
}

TEST(PixbufFromPng, RefusesOtherFormatsAndLargerPicturesUnread) {
  // Only the header of a PNG that claims 100,000 pixels a side: decoding it
  // would have to make room for 40 GB.
  std::vector<std::uint8_t> huge_header = picture_file(1, 1, "png");
  // Thirty-three bytes keep the PNG signature and header chunk but no pixel data, so the refusal
  // must come from the header alone.
  huge_header.resize(33);
  // Width and height are both overwritten, so the claimed picture is square, as the expected
  // message says.
  for (std::size_t at : {16u, 20u}) {
    huge_header[at] = 0;
    huge_header[at + 1] = 0x01;
    huge_header[at + 2] = 0x86;
    huge_header[at + 3] = 0xa0;
  }
  // Forty bytes keep an intact header within the limit, so the refusal comes from the PNG reader
  // itself, and its message only has to be non-empty.
  std::vector<std::uint8_t> cut_short = picture_file(16, 16, "png");
  cut_short.resize(40);
  const std::string not_png = "only PNG pictures are taken";
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string refusal;  // empty: the PNG reader's own words
  };
  const std::vector<Row> rows = {
      {"svg", bytes_of(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"/>)"), not_png},
      {"bmp", picture_file(16, 16, "bmp"), not_png},
      {"tiff", picture_file(16, 16, "tiff"), not_png},
      {"ico", picture_file(16, 16, "ico"), not_png},
      {"empty", {}, not_png},
      {"wider than the largest side", picture_file(1025, 1, "png"),
       "the picture of 1025 x 1 pixels is larger than 1024 x 1024"},
      {"higher than the largest side", picture_file(2, 2048, "png"),
       "the picture of 2 x 2048 pixels is larger than 1024 x 1024"},
      {"claims 100000 a side", huge_header, "the picture of 100000 x 100000 pixels is larger than 1024 x 1024"},
      {"cut short", cut_short, ""},
  };
  for (const auto& row : rows) {
    auto picture = pixbuf_from_png(row.bytes, 1024);
    ASSERT_FALSE(picture) << row.name;
    if (!row.refusal.empty()) {
      EXPECT_EQ(picture.error().message, row.refusal) << row.name;
    } else {
      EXPECT_FALSE(picture.error().message.empty()) << row.name;
    }
  }
}

}  // namespace
}  // namespace ulmix::platform
