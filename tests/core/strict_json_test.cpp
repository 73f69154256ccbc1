/*
 * Checks parse_json_unique_keys, which fails when one object holds a key twice and otherwise
 * returns the same value nlohmann::json::parse would.
 */
#include "core/strict_json.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace ulmix
