/*
 * Checks InvokeKey: draw fills sixteen bytes from a byte source, script_text gives them as twenty
 * Z85 characters, matches accepts only that exact text, and a source that reports failure ends the
 * process.
 */
#include "core/invoke_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace ulmix {
namespace {

TEST(InvokeKey, IsTwentyZ85CharactersOfSixteenBytes) {
  // The injected source is handed the buffer, fills it and returns true; pinning the bytes fixes
  // the text, and the fifteen trailing characters come from the three zeroed four-byte groups.
  InvokeKey key = InvokeKey::draw([](std::span<std::uint8_t> bytes) {
    EXPECT_EQ(bytes.size(), 16u);
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    bytes[0] = 0x86, bytes[1] = 0x4F, bytes[2] = 0xD2, bytes[3] = 0x6F;
    return true;
  });
  EXPECT_EQ(key.script_text(), "Hello000000000000000");
}

TEST(InvokeKey, SystemSourceDrawsDifferentKeys) {
  InvokeKey first = InvokeKey::draw();
  InvokeKey second = InvokeKey::draw();
  EXPECT_EQ(first.script_text().size(), 20u);
  // Two draws from the default source are expected to differ in their sixteen bytes.
  EXPECT_NE(first.script_text(), second.script_text());
}

TEST(InvokeKey, MatchesOnlyTheSameText) {
  InvokeKey key = InvokeKey::draw();
  const std::string text = key.script_text();
  EXPECT_TRUE(key.matches(text));
  std::string changed_last = text;
  // Only the last character changes, so the length stays twenty and only the content differs.
  changed_last.back() = changed_last.back() == 'a' ? 'b' : 'a';
  const std::string cases[] = {"", text.substr(0, 19), text + "x", changed_last,
                               std::string(20, '\0')};
  for (const auto& received : cases) {
    EXPECT_FALSE(key.matches(received)) << received;
  }
}

TEST(InvokeKeyDeathTest, FailingSourceIsFatal) {
  EXPECT_EXIT(InvokeKey::draw([](std::span<std::uint8_t>) { return false; }),
              testing::ExitedWithCode(101), "^failed to generate invoke key\n$");
}

}  // namespace
}  // namespace ulmix
