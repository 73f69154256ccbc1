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

struct LiteralCase {
  const char* name;
  std::string text;
  std::string literal;
};

class JavascriptLiteral : public testing::TestWithParam<LiteralCase> {};

TEST_P(JavascriptLiteral, EscapesExactlyTheCharactersThatCouldLeaveTheString) {
  EXPECT_EQ(javascript_string_literal(GetParam().text), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JavascriptLiteral,
    testing::Values(
        LiteralCase{"Plain", "/meeting?room=123", R"("/meeting?room=123")"},
        LiteralCase{"Empty", "", R"("")"},
        LiteralCase{"DoubleQuote", R"(/a"b)", R"("/a\"b")"},
        LiteralCase{"SingleQuoteStays", "/a'b", R"("/a'b")"},
        LiteralCase{"Backslash", R"(/a\b)", R"("/a\\b")"},
        LiteralCase{"BreakOut", R"(/");alert(1);(")", R"("/\");alert(1);(\"")"},
        LiteralCase{"BackslashBeforeQuote", R"(/\")", R"("/\\\"")"},
        LiteralCase{"LineFeedAndCarriageReturn", "/a\nb\rc", R"("/a\u000ab\u000dc")"},
        LiteralCase{"Nul", std::string("/a\0b", 4), R"("/a\u0000b")"},
        LiteralCase{"NulBeforeDigit", std::string("/\0" "1", 3), R"("/\u00001")"},
        LiteralCase{"Tab", "/\t", R"("/\u0009")"},
        LiteralCase{"UnitSeparator", "/\x1f", R"("/\u001f")"},
        LiteralCase{"Delete", "/\x7f", R"("/\u007f")"},
        LiteralCase{"LineSeparator", "/a\u2028b", R"("/a\u2028b")"},
        LiteralCase{"ParagraphSeparator", "/a\u2029b", R"("/a\u2029b")"},
        LiteralCase{"NeighbourOfTheSeparatorsStays", "/\u2027\u202a", "\"/\u2027\u202a\""},
        LiteralCase{"OtherUnicodeStays", "/é€😀", "\"/é€😀\""},
        LiteralCase{"ScriptEndTagStays", "/</script>", R"("/</script>")"},
        LiteralCase{"IllFormedBecomesReplacement", "/a\xff\xc3", "\"/a\uFFFD\uFFFD\""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace ulmix
