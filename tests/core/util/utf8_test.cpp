#include "core/util/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace ulmix {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool valid;
  std::string repaired;
};

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, ChecksAndRepairs) {
  EXPECT_EQ(is_valid_utf8(GetParam().bytes), GetParam().valid);
  EXPECT_EQ(to_valid_utf8(GetParam().bytes), GetParam().repaired);
}

const std::string replacement = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8,
    testing::Values(
        Utf8Case{"Ascii", "abc", true, "abc"},
        Utf8Case{"Empty", "", true, ""},
        Utf8Case{"AllLengths", "a\u00e9\u20ac\U0001F600", true, "a\u00e9\u20ac\U0001F600"},
        Utf8Case{"LoneContinuation", "a\x80z", false, "a" + replacement + "z"},
        Utf8Case{"TruncatedAtEnd", "a\xe2\x82", false, "a" + replacement},
        Utf8Case{"TruncatedBeforeAscii", "\xe2\x82z", false, replacement + "z"},
        Utf8Case{"Overlong", "\xc0\xaf", false, replacement + replacement},
        Utf8Case{"Surrogate", "\xed\xa0\x80", false, replacement + replacement + replacement},
        Utf8Case{"AboveUnicode", "\xf4\x90\x80\x80", false, replacement + replacement + replacement + replacement},
        Utf8Case{"Byte0xFF", "\xff", false, replacement}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LastCodePointSize, CountsTheWholeCodePoint) {
  EXPECT_EQ(last_code_point_size(""), 0u);
  EXPECT_EQ(last_code_point_size("ab"), 1u);
  EXPECT_EQ(last_code_point_size("a\u00e9"), 2u);
  EXPECT_EQ(last_code_point_size("a\u20ac"), 3u);
  EXPECT_EQ(last_code_point_size("a\U0001F600"), 4u);
}

TEST(Utf8Prefix, KeepsWholeCodePoints) {
  const std::tuple<std::string_view, std::size_t, std::string_view> cases[] = {
      {"", 3, ""},
      {"abc", 0, ""},
      {"abc", 2, "ab"},
      {"abc", 9, "abc"},
      {"a\u00e9\u20ac\U0001F600b", 3, "a\u00e9\u20ac"},
      {"a\u00e9\u20ac\U0001F600b", 4, "a\u00e9\u20ac\U0001F600"},
      {"\U0001F600", 1, "\U0001F600"},
  };
  for (const auto& [text, count, prefix] : cases) EXPECT_EQ(utf8_prefix(text, count), prefix) << text << count;
}

}  // namespace
}  // namespace ulmix
