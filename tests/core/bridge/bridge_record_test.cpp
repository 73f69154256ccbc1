/*
 * Checks parse_command_record, which turns a posted text into a CommandRecord. cmd, callback,
 * error, the module and the invoke key become fields of their own, and every other member stays in
 * arguments. Every failure is a message that starts with "JSON error: ".
 */
#include "core/bridge/bridge_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulmix {
namespace {

using nlohmann::json;

TEST(CommandRecord, NamedFieldsAreTakenOutAndTheRestAreArguments) {
  auto record = parse_command_record(
      R"({"cmd":"velmo","callback":4294967295,"error":0,"__velmoModule":"Window",)"
      R"("message":{"cmd":"manage"},"__VELMO_INVOKE_KEY__":"k","url":"x"})");
  ASSERT_TRUE(record) << record.error().message;
  EXPECT_EQ(record->cmd, "velmo");
  // 4294967295, the largest 32-bit unsigned value, is accepted as a callback id.
  EXPECT_EQ(record->callback, 4294967295u);
  EXPECT_EQ(record->error, 0u);
  EXPECT_EQ(record->module, "Window");
  EXPECT_EQ(record->invoke_key, json("k"));
  EXPECT_EQ(record->arguments, json::parse(R"({"message":{"cmd":"manage"},"url":"x"})"));
}

TEST(CommandRecord, OptionalFieldsMayBeAbsent) {
  auto record = parse_command_record(R"({"cmd":"x","callback":1,"error":2})");
  ASSERT_TRUE(record) << record.error().message;
  EXPECT_EQ(record->module, std::nullopt);
  EXPECT_EQ(record->invoke_key, std::nullopt);
  // Absent extras leave an empty object, not null.
  EXPECT_EQ(record->arguments, json::object());
}

TEST(CommandRecord, FailuresAreJsonErrors) {
  struct Case {
    const char* text;
    const char* message;  // empty: only the prefix is fixed (the parser's own words)
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"{", ""},
      {"{\"cmd\":\"x\",}", ""},
      {"[1]", "JSON error: invalid type: expected a command record object"},
      {"\"cmd\"", "JSON error: invalid type: expected a command record object"},
      {R"({"callback":1,"error":2})", "JSON error: missing field `cmd`"},
      {R"({"cmd":5,"callback":1,"error":2})", "JSON error: invalid type for `cmd`: expected a string"},
      {R"({"cmd":"x","error":2})", "JSON error: missing field `callback`"},
      {R"({"cmd":"x","callback":-1,"error":2})",
       "JSON error: invalid type for `callback`: expected a non-negative integer"},
      {R"({"cmd":"x","callback":1.5,"error":2})",
       "JSON error: invalid type for `callback`: expected a non-negative integer"},
      {R"({"cmd":"x","callback":"1","error":2})",
       "JSON error: invalid type for `callback`: expected a non-negative integer"},
      {R"({"cmd":"x","callback":1})", "JSON error: missing field `error`"},
      {R"({"cmd":"x","callback":1,"error":2,"__velmoModule":3})",
       "JSON error: invalid type for `__velmoModule`: expected a string"},
  };
  for (const auto& c : cases) {
    auto record = parse_command_record(c.text);
    ASSERT_FALSE(record) << c.text;
    const std::string& message = record.error().message;
    // *c.message is false only for "", the cases where just the prefix is checked.
    if (*c.message) {
      EXPECT_EQ(message, c.message) << c.text;
    } else {
      EXPECT_TRUE(message.starts_with("JSON error: ")) << message;
      // The parser library's own exception tag must not reach the message.
      EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
      // Longer than the 12-character prefix, so some parser detail follows it.
      EXPECT_GT(message.size(), 20u) << message;
    }
  }
}

}  // namespace
}  // namespace ulmix
