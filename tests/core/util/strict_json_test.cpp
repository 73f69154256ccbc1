#include "core/util/strict_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulmix {
namespace {

TEST(StrictJson, RefusesAKeyRepeatedInOneObject) {
  struct Case {
    std::string text;
    bool ok;
  };
  for (const Case& c : {Case{R"({"a":1,"b":2})", true}, Case{R"({"a":1,"a":1})", false},
                        Case{R"({"a":{"b":1},"c":{"b":2}})", true}, Case{R"({"a":{"b":1,"b":2}})", false},
                        Case{R"([{"a":1},{"a":2}])", true}, Case{R"([{"a":1,"a":2}])", false},
                        Case{R"({"a":{"a":1}})", true}, Case{R"({"a":[{"x":1}],"a":2})", false},
                        Case{R"({"\u0061":1,"a":2})", false}, Case{R"({"A":1,"a":2})", true},
                        Case{R"("a")", true}, Case{R"({)", false}, Case{"", false}}) {
    EXPECT_EQ(parse_json_unique_keys(c.text).ok(), c.ok) << c.text;
  }
}

TEST(StrictJson, KeepsTheValue) {
  Result<nlohmann::json> value = parse_json_unique_keys(R"({"a":[1,{"b":null}],"c":"d"})");
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value.value(), nlohmann::json::parse(R"({"a":[1,{"b":null}],"c":"d"})"));
  Result<nlohmann::json> repeated = parse_json_unique_keys(R"({"x":{"key":1,"key":2}})");
  ASSERT_FALSE(repeated.ok());
  EXPECT_EQ(repeated.error().message, "duplicate key \"key\"");
}

std::string nested(char open, char close, std::size_t depth, std::string_view inner = "1") {
  std::string text(depth, open);
  text += inner;
  text.append(depth, close);
  return text;
}

std::string nested_objects(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  text.append(depth, '}');
  return text;
}

TEST(StrictJson, NestingIsBoundedWhileReading) {
  struct Case {
    std::string name;
    std::string text;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"arrays at the bound", nested('[', ']', max_json_nesting), true},
      {"arrays one past the bound", nested('[', ']', max_json_nesting + 1), false},
      {"objects at the bound", nested_objects(max_json_nesting), true},
      {"objects one past the bound", nested_objects(max_json_nesting + 1), false},
      {"100,000 arrays", nested('[', ']', 100000), false},
      {"100,000 objects", nested_objects(100000), false},
      {"100,000 arrays never closed", std::string(100000, '['), false},
      {"deep inside an object", "{\"k\":" + nested('[', ']', 100000) + "}", false},
      {"brackets inside a string do not count", "[\"" + std::string(1000, '[') + "\"]", true},
  };
  for (const auto& c : cases) {
    for (JsonKeys keys : {JsonKeys::last_wins, JsonKeys::unique}) {
      Result<nlohmann::json> value = read_json(c.text, keys);
      EXPECT_EQ(value.ok(), c.ok) << c.name;
      if (!value.ok() && c.text.size() > 10000 && c.text[0] == '[') {
        EXPECT_EQ(value.error().message, "nesting deeper than 128 levels") << c.name;
      }
    }
  }
}

TEST(StrictJson, EveryFailureIsAnErrorNotAnException) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1e999", "number overflow parsing '1e999'"},
      {"-1e999", "number overflow parsing '-1e999'"},
      {R"({"cmd":"x","callback":1e999,"error":2})", "number overflow parsing '1e999'"},
      {"[1e400]", "number overflow parsing '1e400'"},
  };
  for (const auto& [text, message] : cases) {
    for (JsonKeys keys : {JsonKeys::last_wins, JsonKeys::unique}) {
      Result<nlohmann::json> value = read_json(text, keys);
      ASSERT_FALSE(value.ok()) << text;
      EXPECT_EQ(value.error().message, message) << text;
    }
  }
  // Numbers that a double holds are kept, however they are written.
  EXPECT_EQ(read_json("[1e308, 99999999999999999999999]").value(),
            nlohmann::json::parse("[1e308, 1e23]"));
}

TEST(StrictJson, RepeatedKeysAreKeptUnlessRefused) {
  EXPECT_EQ(read_json(R"({"a":1,"a":2})").value(), nlohmann::json::parse(R"({"a":2})"));
  EXPECT_FALSE(read_json(R"({"a":1,"a":2})", JsonKeys::unique).ok());
}

TEST(StrictJson, LoneSurrogateEscapesAreReplacedAndPairsKept) {
  struct Case {
    std::string text;
    std::optional<std::string> repaired;  // none: nothing to replace
  };
  const std::vector<Case> cases = {
      {R"(["\ud800"])", R"(["\ufffd"])"},
      {R"(["\uDFFF"])", R"(["\ufffd"])"},
      {R"(["a\ud83d"])", R"(["a\ufffd"])"},
      {R"(["\ud83d\ude00"])", std::nullopt},
      {R"(["\ude00\ud83d"])", R"(["\ufffd\ufffd"])"},
      {R"(["\ud800\ud800\udc00"])", R"(["\ufffd\ud800\udc00"])"},
      {R"(["\ud800\n"])", R"(["\ufffd\n"])"},
      {R"({"t":"\ud800","u":"x\udc00y"})", R"({"t":"\ufffd","u":"x\ufffdy"})"},
      {R"(["\\ud800"])", std::nullopt},
      {R"(["\\\ud800"])", R"(["\\\ufffd"])"},
      {R"(["\u00e9\u20ac"])", std::nullopt},
      {R"(["\ud80"])", std::nullopt},
      {R"(["\ud800)", R"(["\ufffd)"},
      {R"("\)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(without_lone_surrogates(c.text), c.repaired) << c.text;
  }
  // What is replaced is what the parser refuses, and only that.
  EXPECT_FALSE(read_json(R"(["\ud800"])").ok());
  EXPECT_EQ(read_json(*without_lone_surrogates(R"(["\ud800"])")).value(), nlohmann::json::array({"\xEF\xBF\xBD"}));
}

}  // namespace
}  // namespace ulmix

