/*
 * Tests shortcut_accelerator, which turns a page shortcut such as Ctrl+Shift+K into an accelerator
 * string with its modifiers in angle brackets, followed by the key name. Malformed shortcuts get a
 * refusal message quoting the input and the reason.
 */
#include "core/bridge/shortcut_accelerator.h"

#include <gtest/gtest.h>

namespace ulmix {
namespace {

TEST(ShortcutAccelerator, PageTextToAccelerator) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"CommandOrControl+Shift+K", "<Shift><Control>k"},
      {"ctrl+alt+F5", "<Control><Alt>F5"},
      {"Shift+Control+Alt+Super+Space", "<Shift><Control><Alt><Super>space"},
      {"Alt+Plus", "<Alt>plus"},
      {"Ctrl+,", "<Control>comma"},
      {"F24", "F24"},
      {"Super + PageDown", "<Super>Page_Down"},
      {"CmdOrCtrl+Ctrl+1", "<Control>1"},
  };
  for (const auto& [shortcut, accelerator] : cases) {
    auto converted = shortcut_accelerator(shortcut);
    ASSERT_TRUE(converted) << shortcut << ": " << converted.error().message;
    EXPECT_EQ(*converted, accelerator) << shortcut;
  }
}

TEST(ShortcutAccelerator, Refusals) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", "an empty part"},
      {"Ctrl+", "an empty part"},
      {"Ctrl++", "an empty part"},
      {"Ctrl+Shift", "no key after the modifiers"},
      {"K+Ctrl", "`k` is not a modifier"},
      {"Ctrl+F25", "unknown key `f25`"},
      {"Ctrl+F0", "unknown key `f0`"},
      {"Ctrl+Bogus", "unknown key `bogus`"},
      {"Ctrl+<Shift>k", "unknown key `<shift>k`"},
  };
  for (const auto& [shortcut, why] : cases) {
    auto converted = shortcut_accelerator(shortcut);
    ASSERT_FALSE(converted) << shortcut << " gave " << *converted;
    EXPECT_EQ(converted.error().message, "invalid shortcut `" + shortcut + "`: " + why);
  }
}

}  // namespace
}  // namespace ulmix
