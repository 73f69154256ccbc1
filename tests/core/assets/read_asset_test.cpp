/*
 * Checks the embedded asset table and read_asset. The packed table is compared file by file with
 * the fixture folder, and its key order and shared streams are checked. HandTable bodies cover
 * streams that fail to decode and streams longer than one buffer. read_asset must give the decoded
 * bytes for an exact key, and nothing for any other key or for a stream that does not decode
 * whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/assets/asset_resolver.h"
#include "hand_table.h"

namespace ulmix {
namespace {

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Binary mode returns the bytes unchanged, line endings included.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The packed table against the folder it was packed from: every regular file
// (hidden ones too) under its key with its exact bytes, nothing else.
TEST(PackedTable, HoldsEveryFileOfTheFolder) {
  const std::filesystem::path folder = ULMIX_ASSET_FIXTURE_DIR;
  std::set<std::string> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    // A key is "/" plus the path relative to the folder with forward slashes, such as
    // "/meeting/resources/images/.DS_Store".
    const std::string key = "/" + entry.path().lexically_relative(folder).generic_string();
    keys.insert(key);
    const std::optional<std::string> bytes = read_asset(embedded_asset_table(), key);
    ASSERT_TRUE(bytes.has_value()) << key;
    EXPECT_EQ(*bytes, file_bytes(entry.path())) << key;
  }
  std::set<std::string> table_keys;
  for (const AssetTable::Entry& entry : embedded_asset_table().entries()) table_keys.emplace(entry.key);
  // Set equality also rules out table keys that have no file behind them.
  EXPECT_EQ(table_keys, keys);
  EXPECT_TRUE(keys.contains("/meeting/resources/._images"));
  EXPECT_TRUE(keys.contains("/meeting/resources/images/.DS_Store"));
}

TEST(PackedTable, KeysAreSortedByteForByte) {
  const auto entries = embedded_asset_table().entries();
  for (std::size_t i = 1; i < entries.size(); ++i) {
    // Strict less-than also means no key appears twice.
    EXPECT_LT(entries[i - 1].key, entries[i].key);
  }
}

TEST(PackedTable, IdenticalFilesShareOneStream) {
  const AssetTable& table = embedded_asset_table();
  const auto images = table.find("/meeting/resources/._images");
  ASSERT_TRUE(images.has_value());
  for (const std::string_view key : {"/meeting/resources/._fonts", "/static/media/._ring.mp3", "/._index.html"}) {
    const auto other = table.find(key);
    ASSERT_TRUE(other.has_value()) << key;
    // Equal data pointers and sizes show that the keys reference one stored stream rather than
    // copies.
    EXPECT_EQ(other->data(), images->data()) << key;
    EXPECT_EQ(other->size(), images->size()) << key;
  }
  EXPECT_EQ(read_asset(table, "/meeting/resources/._images")->size(), 4096u);
  // Files with the same name in different folders do not share a stream here.
  EXPECT_NE(table.find("/meeting/resources/.DS_Store")->data(),
            table.find("/meeting/resources/images/.DS_Store")->data());
}

TEST(ReadAsset, LooksUpByExactKeyOnly) {
  const AssetTable& table = embedded_asset_table();
  for (const std::string_view key :
       {"index.html", "/INDEX.HTML", "/index.htm", "/index.html/", "/meeting", "/meeting/", "/static", "",
        "/", "/static/css/main.cs"}) {
    EXPECT_FALSE(read_asset(table, key).has_value()) << key;
  }
  // This 12-byte view ends in a NUL, so it differs from the key in length and misses.
  EXPECT_FALSE(read_asset(table, std::string_view("/index.html\0", 12)).has_value());
  EXPECT_TRUE(read_asset(table, "/index.html").has_value());
}

TEST(ReadAsset, DecodesLargeEntriesWhole) {
  const std::optional<std::string> css = read_asset(embedded_asset_table(), "/static/css/main.css");
  ASSERT_TRUE(css.has_value());
  EXPECT_EQ(css->size(), 620533u);
  EXPECT_TRUE(css->ends_with("/* end of main */\n"));
}

TEST(ReadAsset, StreamsThatDoNotDecodeGiveNothing) {
  const std::string good = std::string(20000, 'a') + "end";
  const std::string stream = testing::brotli_compress(good);
  testing::HandTable hand;
  // A raw empty stream does not decode, while the empty file passes through the compressor and
  // decodes to an empty string. A stream cut by one byte or with one extra byte also gives
  // nothing.
  hand.raw("/garbage", "\xFF\xFF\xFF\xFF\xFF\xFF")
      .raw("/empty", "")
      .raw("/truncated", stream.substr(0, stream.size() - 1))
      .raw("/trailing", stream + "x")
      .raw("/good", stream)
      .file("/empty-file", "");
  const AssetTable& table = hand.table();
  for (const std::string_view key : {"/garbage", "/empty", "/truncated", "/trailing"}) {
    EXPECT_FALSE(read_asset(table, key).has_value()) << key;
  }
  EXPECT_EQ(read_asset(table, "/good"), good);
  EXPECT_EQ(read_asset(table, "/empty-file"), "");
}

TEST(ReadAsset, StreamsLongerThanOneBufferDecode) {
  // Incompressible bytes make a stream of several 4,096-byte slices.
  std::string noise(50000, '\0');
  std::uint32_t state = 12345;
  for (char& c : noise) {
    state = state * 1103515245u + 12345u;
    // Each step is a linear congruential update. The top byte is taken because the low bits of
    // such a generator repeat with short periods.
    c = static_cast<char>(state >> 24);
  }
  testing::HandTable hand;
  hand.file("/noise", noise);
  EXPECT_EQ(read_asset(hand.table(), "/noise"), noise);
}

}  // namespace
}  // namespace ulmix
