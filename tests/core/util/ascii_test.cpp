/*
 * Tests the ASCII helpers: trim and trim_end remove only the listed characters and only at the
 * ends, and to_lower_ascii lowers the letters A to Z alone.
 */
#include "core/util/ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace ulmix {
namespace {

TEST(Trim, DropsTheGivenCharactersAtEitherEndAndNoneBetween) {
  struct Case {
    std::string_view text;
    std::string_view characters;
    std::string_view trimmed;
  };
  // blank_characters covers only space and tab: carriage return, newline, vertical tab and form
  // feed stay.
  const Case cases[] = {
      {"", blank_characters, ""},
      {" \t ", blank_characters, ""},
      {"a", blank_characters, "a"},
      {" \ta b\t ", blank_characters, "a b"},
      {"\r a \n", blank_characters, "\r a \n"},
      {"\v\fa", blank_characters, "\v\fa"},
      {"  a  ", " ", "a"},
      {"\ta\t", " ", "\ta\t"},
      {"xxaxx", "x", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(trim(c.text, c.characters), c.trimmed) << '"' << c.text << '"';
}

TEST(TrimEnd, LeavesTheStart) {
  EXPECT_EQ(trim_end(" a \r\n", " \t\r\n"), " a");
  EXPECT_EQ(trim_end("\r\n", " \t\r\n"), "");
  EXPECT_EQ(trim_end("a\r\nb", "\r\n"), "a\r\nb");
}

TEST(ToLowerAscii, ChangesOnlyTheAsciiCapitals) {
  EXPECT_EQ(to_lower_ascii("Ctrl+SHIFT+A"), "ctrl+shift+a");
  // The two bytes of É are left alone, as are the characters just outside A–Z and a–z.
  EXPECT_EQ(to_lower_ascii("I\xc3\x89@[`{"), "i\xc3\x89@[`{");
}

}  // namespace
}  // namespace ulmix
