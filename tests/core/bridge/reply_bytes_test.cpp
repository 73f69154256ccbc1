// Replies holding bytes (a binary value), as the HTTP command gives the body
// of a binary download: the page receives an array of numbers, and the reply
// script is written in one piece.

#include "core/bridge/bridge_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulmix {
namespace {

using nlohmann::json;

json bytes(std::vector<std::uint8_t> values) { return json::binary(std::move(values)); }

// Every byte value once, in order.
json all_bytes() {
  std::vector<std::uint8_t> values(256);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(i);
  return bytes(std::move(values));
}

// The value with each byte array in it written as a JSON array of numbers.
json as_arrays(const json& value) {
  if (value.is_binary()) return json(std::vector<int>(value.get_binary().begin(), value.get_binary().end()));
  if (!value.is_structured()) return value;
  json copy = value;
  for (auto& item : copy) item = as_arrays(item);
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) copy[key] = as_arrays(item);
  }
  return copy;
}

TEST(ReplyBytes, AreWrittenAsArraysOfNumbers) {
  EXPECT_EQ(json_text(bytes({})), "[]");
  EXPECT_EQ(json_text(bytes({0, 9, 10, 99, 100, 255})), "[0,9,10,99,100,255]");
  EXPECT_EQ(json_text(json{{"data", bytes({1, 2})}, {"url", "https://a/"}}), R"({"data":[1,2],"url":"https://a/"})");
  EXPECT_EQ(json::parse(json_text(all_bytes())), as_arrays(all_bytes()));
}

TEST(ReplyBytes, TheScriptInOnePieceIsTheScriptOfTheValueText) {
  const std::string quoted = "it's a \\ \"quote\"\n\xff";
  const std::vector<std::uint8_t> many(20000, 7);
  const std::vector<json> values = {
      json(nullptr),
      json("short"),
      json(std::string(20000, 'z')),
      json{{"k", std::string(10240, 'x')}, {"q", quoted}},
      bytes({1, 2, 3}),
      bytes(many),
      json{{"url", quoted}, {"headers", {{"a'b", "c\\d"}}}, {"data", bytes(many)}},
      json::array({bytes({}), json::object(), all_bytes(), json::array({bytes(many)})}),
  };
  for (const json& value : values) {
    const std::string text = reply_value_text(value);
    EXPECT_EQ(reply_script_for(42, value), reply_script(42, text)) << text.substr(0, 80);
    // Byte arrays read back as the page's JSON parser reads them.
    if (text.starts_with("JSON.parse('")) {
      std::string unquoted;
      for (std::size_t i = 12; i + 2 < text.size(); ++i) {
        if (text[i] == '\\') ++i;
        unquoted += text[i];
      }
      EXPECT_EQ(json::parse(unquoted), json::parse(json_text(as_arrays(value)))) << text.substr(0, 80);
    } else {
      EXPECT_EQ(text, json_text(as_arrays(value)));
    }
  }
}

TEST(ReplyBytes, TakeTheParseFormByTheLengthOfTheirText) {
  // 3,413 bytes of value 10 are 10,240 bytes of array text.
  const std::vector<std::uint8_t> at_limit(3413, 10);
  const std::vector<std::uint8_t> over_limit(3414, 10);
  EXPECT_EQ(json_text(bytes(at_limit)).size(), 10240u);
  EXPECT_FALSE(reply_value_text(bytes(at_limit)).starts_with("JSON.parse('"));
  EXPECT_EQ(reply_value_text(bytes(over_limit)), "JSON.parse('" + json_text(bytes(over_limit)) + "')");
  const std::size_t expression = json_text(bytes(over_limit)).size() + 14;
  EXPECT_EQ(reply_script_for(1, bytes(over_limit), expression), reply_script(1, json_text(bytes(over_limit))));
}

}  // namespace
}  // namespace ulmix
