/*
 * Tests InvokeKey, which holds 16 random bytes that a page must present as text, and fill_random,
 * which supplies those bytes.
 */
#include "core/bridge/invoke_key.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/util/random_bytes.h"

namespace ulmix {
namespace {

TEST(InvokeKey, IsTheZ85TextOfTheSixteenBytes) {
  std::array<std::uint8_t, 16> bytes{0x86, 0x4F, 0xD2, 0x6F};
  // Four bytes become five characters in this text, so sixteen bytes give twenty characters.
  EXPECT_EQ(InvokeKey(bytes).script_text(), "Hello000000000000000");
}

TEST(InvokeKey, MatchesOnlyTheSameText) {
  std::array<std::uint8_t, 16> bytes{};
  ASSERT_TRUE(fill_random(bytes));
  InvokeKey key(bytes);
  const std::string text = key.script_text();
  ASSERT_EQ(text.size(), 20u);
  EXPECT_TRUE(key.matches(text));
  std::string changed_last = text;
  changed_last.back() = changed_last.back() == 'a' ? 'b' : 'a';
  // The cases are an empty text, one character short, one extra, and a change in the last place.
  // Only the exact full text matches.
  const std::string cases[] = {"", text.substr(0, 19), text + "x", changed_last,
                               std::string(20, '\0')};
  for (const auto& received : cases) {
    EXPECT_FALSE(key.matches(received)) << received;
  }
}

TEST(InvokeKey, DrawsADifferentKeyEachRun) {
  InvokeKey first = InvokeKey::draw().value();
  EXPECT_EQ(first.script_text().size(), 20u);
  // Two draws must differ, which shows that each draw takes fresh random bytes rather than a fixed
  // key.
  EXPECT_NE(first.script_text(), InvokeKey::draw().value().script_text());
}

TEST(RandomBytes, FillsDifferentBytesEachTime) {
  std::array<std::uint8_t, 16> first{}, second{};
  ASSERT_TRUE(fill_random(first));
  ASSERT_TRUE(fill_random(second));
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace ulmix
