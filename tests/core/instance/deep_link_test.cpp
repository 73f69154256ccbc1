#include "core/instance/deep_link.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ulmix {
namespace {

struct TargetCase {
  std::string name;
  std::string link;
  std::string target;
};

// The table is shared with the test that runs each navigation script in a
// JavaScript engine.
std::vector<TargetCase> target_cases() {
  std::ifstream file(ULMIX_DEEP_LINK_CASES);
  std::vector<TargetCase> cases;
  for (const auto& row : nlohmann::json::parse(file)) {
    cases.push_back({row.at("name"), row.at("link"), row.at("target")});
  }
  return cases;
}

class DeepLinkTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(DeepLinkTarget, RewritesTheLinkToAPathOnTheOwnOrigin) {
  EXPECT_EQ(deep_link_target(GetParam().link), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeepLinkTarget, testing::ValuesIn(target_cases()),
                         [](const auto& row) { return row.param.name; });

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

TEST(NavigationScript, IsOneReplaceCallWithTheLiteral) {
  EXPECT_EQ(navigation_script("/meeting?room=1"), R"(window.location.replace("/meeting?room=1");)");
}

}  // namespace
}  // namespace ulmix
