/*
 * Checks that the packaging icons are all made from icons/icon.png. The PNG files must have the
 * right sizes. The ICO must hold that PNG as its single 256-pixel image, found through its
 * directory entry. The ICNS must hold it as its ic08 block, found by walking the block list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "picture.h"

// The packaging files all show the one picture of icons/icon.png.
namespace ulmix {
namespace {

using testing_support::decode_picture;
using testing_support::repository_file;

// Reads `size` bytes from the highest one down, shifting each in: bytes 01 00 give 1. at() throws
// if the range runs past the end.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
  return value;
}

// Reads four bytes, most significant first, as ICNS length fields are stored.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  return value;
}

TEST(IconFiles, PngSizes) {
  struct Case {
    std::string file;
    int side;
  };
  for (const Case& c : {Case{"icons/icon.png", 256}, Case{"icons/128x128@2x.png", 256},
                        Case{"icons/128x128.png", 128}, Case{"icons/32x32.png", 32}}) {
    std::optional<testing_support::Picture> picture = decode_picture(repository_file(c.file));
    ASSERT_TRUE(picture.has_value()) << c.file;
    EXPECT_EQ(picture->width, c.side) << c.file;
    EXPECT_EQ(picture->height, c.side) << c.file;
  }
  // The @2x file must be the same bytes as icon.png, not just the same size.
  EXPECT_EQ(repository_file("icons/128x128@2x.png"), repository_file("icons/icon.png"));
}

TEST(IconFiles, IcoHoldsTheIconPng) {
  const std::string ico = repository_file("icons/icon.ico");
  // 22 bytes = the 6-byte header plus one 16-byte directory entry.
  ASSERT_GE(ico.size(), 22u);
  EXPECT_EQ(little_endian(ico, 0, 2), 0u);
  EXPECT_EQ(little_endian(ico, 2, 2), 1u);  // icon
  ASSERT_EQ(little_endian(ico, 4, 2), 1u);  // one image
  // One byte cannot hold 256, so the ICO format writes 0 for that side.
  EXPECT_EQ(static_cast<std::uint8_t>(ico[6]), 0);  // width 256
  EXPECT_EQ(static_cast<std::uint8_t>(ico[7]), 0);  // height 256
  EXPECT_EQ(little_endian(ico, 12, 2), 32u);         // bits a pixel
  std::uint32_t size = little_endian(ico, 14, 4);
  std::uint32_t offset = little_endian(ico, 18, 4);
  // The one image must run exactly to the end of the file, with nothing after it.
  ASSERT_EQ(offset + size, ico.size());
  EXPECT_EQ(ico.substr(offset, size), repository_file("icons/icon.png"));
}

TEST(IconFiles, IcnsHoldsTheIconPngs) {
  const std::string icns = repository_file("icons/icon.icns");
  ASSERT_GE(icns.size(), 8u);
  EXPECT_EQ(icns.substr(0, 4), "icns");
  // The length after the magic counts the whole file, its own 8 header bytes included.
  ASSERT_EQ(big_endian(icns, 4), icns.size());
  std::string big;
  // Each block is a 4-byte type and a 4-byte big-endian length that counts those 8 bytes. A block
  // at 8 with length 1000 puts the next one at 1008.
  for (std::size_t at = 8; at < icns.size();) {
    std::uint32_t length = big_endian(icns, at + 4);
    // A length under 8 would not move `at` past the header, and the walk would never end.
    ASSERT_GE(length, 8u);
    ASSERT_LE(at + length, icns.size());
    // The ic08 block's payload is the PNG; if several ic08 blocks appear, the last one wins.
    if (icns.substr(at, 4) == "ic08") big = icns.substr(at + 8, length - 8);
    at += length;
  }
  EXPECT_EQ(big, repository_file("icons/icon.png"));
}

}  // namespace
}  // namespace ulmix
