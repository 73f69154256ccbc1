#include "platform/linux/gtk.icon.h"

#include <gtest/gtest.h>

#include <vector>

namespace ulmix::platform {
namespace {

TEST(PixbufFromRgba, KeepsEveryPixelInOrder) {
  // Two by one: opaque red, then half-transparent blue.
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128};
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
  const Row rows[] = {{2, 1, seven}, {1, 1, eight}, {0, 2, eight}, {2, 0, eight}, {0, 0, seven}};
  for (const auto& row : rows) {
    EXPECT_FALSE(pixbuf_from_rgba({row.width, row.height, row.pixels}))
        << row.width << "x" << row.height << " with " << row.pixels.size() << " bytes";
  }
}

}  // namespace
}  // namespace ulmix::platform
