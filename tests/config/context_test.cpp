/*
 * Checks the Context that create_context builds. It must point at the linked asset table and carry
 * the version text. Its updater endpoint must be made from the first HTTP scope. Both icons must
 * hold exactly the pixels of icons/icon.png, and the built-in updater key must decode as a public
 * key file.
 */
#include <sodium.h>

#include <gtest/gtest.h>

#include <string>

#include "core/assets/asset_table.h"
#include "core/config/context.h"
#include "core/config/version.h"
#include "picture.h"

namespace ulmix {
namespace {

using testing_support::decode_picture;
using testing_support::repository_file;

TEST(CreateContext, UsesTheLinkedAssetTable) {
  Context context = create_context().value();
  EXPECT_EQ(context.assets, &embedded_asset_table());
  // The table linked into this test holds exactly one entry.
  EXPECT_EQ(context.assets->entries().size(), 1u);
  EXPECT_EQ(context.package_info.app_version.to_string(), version_text);
  // The endpoint is the first HTTP scope's serialized form with "releases/latest.json" appended.
  EXPECT_EQ(context.config.updater_endpoints.at(0),
            context.config.http_scope.at(0).serialize() + "releases/latest.json");
}

TEST(CreateContext, BothIconsHoldThePixelsOfTheIconPicture) {
  std::optional<testing_support::Picture> png = decode_picture(repository_file("icons/icon.png"));
  ASSERT_TRUE(png.has_value());
  ASSERT_EQ(png->width, 256);
  ASSERT_EQ(png->height, 256);
  Context context = create_context().value();
  // A 256 by 256 picture at 4 bytes a pixel is 256 × 256 × 4 = 262,144 bytes.
  ASSERT_EQ(context.window_icon.size(), 262144u);
  ASSERT_EQ(context.tray_icon.size(), 262144u);
  EXPECT_TRUE(context.window_icon == png->rgba) << "window icon differs from icons/icon.png";
  EXPECT_TRUE(context.tray_icon == png->rgba) << "tray icon differs from icons/icon.png";
}

// The key built in by default is the committed public key, Base64-encoded.
TEST(CreateContext, UpdaterKeyIsAMinisignPublicKeyFile) {
  Context context = create_context().value();
  const std::string& base64 = context.config.updater_public_key;
  // 152 Base64 characters decode to at most 114 bytes, so a buffer of 152 is big enough. It is cut
  // to the real length afterwards.
  ASSERT_EQ(base64.size(), 152u);
  ASSERT_EQ(sodium_init() >= 0, true);
  std::string decoded(base64.size(), '\0');
  size_t length = 0;
  ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), base64.data(),
                              base64.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  decoded.resize(length);
  // The default key is compared with the committed file only when the build uses it; the format
  // checks below run either way.
  if (ULMIX_DEFAULT_UPDATER_KEY) {
    EXPECT_EQ(decoded, repository_file("keys/updater.pub"));
  }

  // The first line is the comment line; the Base64 key line follows the first newline.
  std::size_t first_break = decoded.find('\n');
  ASSERT_NE(first_break, std::string::npos);
  EXPECT_TRUE(decoded.starts_with("untrusted comment: "));
  std::string key_line = decoded.substr(first_break + 1);
  // Drops one trailing newline so that only Base64 characters are decoded.
  if (key_line.ends_with('\n')) key_line.pop_back();
  unsigned char key[64];
  size_t key_length = 0;
  ASSERT_EQ(sodium_base642bin(key, sizeof key, key_line.data(), key_line.size(), nullptr, &key_length, nullptr,
                              sodium_base64_VARIANT_ORIGINAL),
            0);
  // Algorithm "Ed", an 8-byte key id, a 32-byte Ed25519 public key.
  ASSERT_EQ(key_length, 42u);
  EXPECT_EQ(key[0], 'E');
  EXPECT_EQ(key[1], 'd');
}

}  // namespace
}  // namespace ulmix
