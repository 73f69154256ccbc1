#include "core/instance/deep_link.h"

#include <gtest/gtest.h>

#include <string>

namespace ulmix {
namespace {

// One row: name becomes the test's suffix, link is the input and target is the exact expected
// result.
struct TargetCase {
  const char* name;
  std::string link;
  std::string target;
};

// Holds no state; it exists only to carry the row into the test.
class DeepLinkTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(DeepLinkTarget, RewritesTheLinkToAPathOnTheOwnOrigin) {
  EXPECT_EQ(deep_link_target(GetParam().link), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeepLinkTarget,
    testing::Values(
        TargetCase{"Meeting", "ulmix://meeting?room=123", "/meeting?room=123"},
        TargetCase{"Empty", "", "/"},
        TargetCase{"SchemeAlone", "ulmix://", "/"},
        TargetCase{"SchemeTwice", "ulmix://ulmix://meeting", "/meeting"},
        TargetCase{"SchemeInsideTheQuery", "ulmix://meeting?back=ulmix://x", "/meeting?back=x"},
        // Removing the inner scheme joins "ulmi" and "x://" into a new one,
        // which stays: the pass runs over the unchanged text.
        TargetCase{"RemovalJoinsANewScheme", "ulmiulmix://x://room", "/ulmix://room"},
        TargetCase{"Capitals", "ULMIX://meeting", "/ULMIX://meeting"},
        TargetCase{"MixedCase", "Ulmix://meeting", "/Ulmix://meeting"},
        TargetCase{"ThreeSlashes", "ulmix:///meeting", "/meeting"},
        TargetCase{"AnotherHost", "ulmix:////evil.example/x", "/evil.example/x"},
        TargetCase{"Backslashes", "ulmix://\\\\evil.example\\x", "/evil.example\\x"},
        TargetCase{"MixedLeadingSlashes", "/\\/\\a/\\b", "/a/\\b"},
        TargetCase{"OnlySlashes", "ulmix:////\\\\", "/"},
        // A URL parser ignores tab, CR and LF, so among the leading slashes
        // they would join two of them into "//" and name another host.
        TargetCase{"TabBeforeAnotherHost", "ulmix://\t/evil.example/x", "/evil.example/x"},
        TargetCase{"CarriageReturnBeforeAnotherHost", "ulmix://\r/evil.example/x", "/evil.example/x"},
        TargetCase{"LineFeedBeforeAnotherHost", "ulmix://\n/evil.example/x", "/evil.example/x"},
        TargetCase{"BreaksAmongBackslashes", "ulmix://\\\t\r\n\\evil.example", "/evil.example"},
        TargetCase{"BreaksAlone", "ulmix://\t\r\n", "/"},
        // Inside the path they are harmless and stay, as does a leading space.
        TargetCase{"BreakInsideThePath", "ulmix://a\t/b\n", "/a\t/b\n"},
        TargetCase{"LeadingSpaceStays", "ulmix:// /evil.example", "/ /evil.example"},
        TargetCase{"AnotherScheme", "ulmix://https://evil.example/", "/https://evil.example/"},
        TargetCase{"NoLinkAtAll", "/home/user/file.txt", "/home/user/file.txt"},
        TargetCase{"AnOption", "--help", "/--help"},
        TargetCase{"PartialScheme", "ulmix:/meeting", "/ulmix:/meeting"},
        TargetCase{"Fragment", "ulmix://meeting?room=1#chat", "/meeting?room=1#chat"},
        TargetCase{"Unicode", "ulmix://встреча?room=7", "/встреча?room=7"}),
    [](const auto& row) { return std::string(row.param.name); });

// One row: text is the input and literal is the full expected output, quotes included.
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

// The script is exactly one statement, with the path in the form javascript_string_literal
// produces.
TEST(NavigationScript, IsOneReplaceCallWithTheLiteral) {
  EXPECT_EQ(navigation_script("/meeting?room=1"), R"(window.location.replace("/meeting?room=1");)");
}

}  // namespace
}  // namespace ulmix
