/*
 * Tests the text the host sends back to a page. reply_script wraps a callback id and a value text
 * into a script that calls the page's window function for that id, or warns on the console when
 * that function is gone. reply_value_text chooses between a plain JSON literal and a
 * JSON.parse('...') form by the length of the JSON text. Responder turns a CommandResult into
 * exactly one reply script, sent to its success id or its error id.
 */
#include "core/bridge/bridge_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulmix {
namespace {

using nlohmann::json;

TEST(ReplyScript, IsTheSixLineText) {
  // The largest 32-bit unsigned id, 4294967295, is written in full decimal both in the window key
  // "_4294967295" and in the warning, so no id is truncated.
  EXPECT_EQ(reply_script(4294967295u, "{\"a\":1}"),
            "\n"
            "    if (window[\"_4294967295\"]) {\n"
            "      window[\"_4294967295\"]({\"a\":1})\n"
            "    } else {\n"
            "      console.warn(\"[VELMO] Couldn't find callback id 4294967295 in window. This "
            "happens when the page was reloaded while the host was still running an "
            "asynchronous operation.\")\n"
            "    }");
}

// An object whose JSON text is exactly `size` bytes: {"k":"xxx..."}.
json object_of_size(std::size_t size) {
  // The fixed part {"k":""} takes 8 bytes, so a size of 10240 gives a 10232-character string and a
  // JSON text of exactly 10240 bytes.
  return json{{"k", std::string(size - 8, 'x')}};
}

TEST(ReplyValue, LongObjectsAndArraysUseTheParseForm) {
  struct Case {
    const char* name;
    json value;
    bool parse_form;
  };
  // 10240 bytes is the limit: only an object or array whose text is longer takes the parse form,
  // while a string or null stays a literal at any length.
  const std::vector<Case> cases = {
      {"object at the limit", object_of_size(10240), false},
      {"object one byte over", object_of_size(10241), true},
      {"array over", json::array({std::string(10240, 'y')}), true},
      {"long string", json(std::string(20000, 'z')), false},
      {"null", json(nullptr), false},
  };
  for (const auto& c : cases) {
    std::string text = reply_value_text(c.value);
    if (c.parse_form) {
      EXPECT_EQ(text, "JSON.parse('" + c.value.dump() + "')") << c.name;
    } else {
      EXPECT_EQ(text, c.value.dump()) << c.name;
    }
  }
  // Checks the helper itself, because the limit rows above would test the wrong side of 10240 if
  // object_of_size missed its target length.
  ASSERT_EQ(object_of_size(10241).dump().size(), 10241u);
}

TEST(ReplyValue, ParseFormEscapesQuotesAndBackslashes) {
  json value{{"k", std::string(10240, 'x')}, {"q", "it's a \\ \"quote\"\n"}};
  std::string text = reply_value_text(value);
  // In the parse form, each single quote and backslash of the JSON text gets one more backslash,
  // so the text survives inside the '...' literal.
  EXPECT_NE(text.find(R"("q":"it\'s a \\\\ \\"quote\\"\\n")"), std::string::npos) << text;
  // No unescaped single quote may remain, or it would end the '...' literal early.
  EXPECT_EQ(text.find("it's"), std::string::npos);
}

TEST(ReplyValue, ParseFormReachingTheStringLimitStaysALiteral) {
  json value = object_of_size(20000);
  std::string literal = value.dump();
  // expression is the length the parse form would have: the literal plus 14 bytes for JSON.parse('
  // and ').
  std::size_t expression = literal.size() + 14;  // JSON.parse(' and ')
  // The second argument is the longest string the caller permits. When the parse form would reach
  // it, the literal is kept; one byte more allows the parse form.
  EXPECT_EQ(reply_value_text(value, expression), literal);
  EXPECT_EQ(reply_value_text(value, expression + 1), "JSON.parse('" + literal + "')");
}

TEST(ReplyValue, TextThatIsNotUtf8IsReplacedNotRefused) {
  // The byte 0xFF is not UTF-8, so it is replaced by U+FFFD (EF BF BD) and the reply is still
  // written instead of failing.
  EXPECT_EQ(reply_value_text(json("a\xff")), "\"a\xEF\xBF\xBD\"");
}

TEST(Responder, SuccessCallsCallbackAndFailureCallsErrorWithAString) {
  std::vector<std::string> scripts;
  Responder respond(7, 9, [&](std::string script) { scripts.push_back(std::move(script)); });
  respond(CommandResult(json(nullptr)));
  // A failure goes to the second id, 9, with the message as a JSON string whose inner quotes are
  // escaped.
  respond(CommandResult(Error{"plugin x \"y\" not found"}));
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0], reply_script(7, "null"));
  EXPECT_EQ(scripts[1], reply_script(9, R"("plugin x \"y\" not found")"));
}

TEST(ConsoleError, QuotesTheMessage) {
  EXPECT_EQ(console_error_script("JSON error: a \"b\"\n"),
            R"(console.error("JSON error: a \"b\"\n"))");
}

}  // namespace
}  // namespace ulmix
