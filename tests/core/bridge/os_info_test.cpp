/*
 * Tests os_info on the running system, which these expectations require to be Linux, and
 * messages_locale. messages_locale reads locale variables through an injected lookup and turns a
 * POSIX locale into a hyphenated language tag.
 */
#include "core/bridge/os_info.h"

#include <gtest/gtest.h>

#include <map>

namespace ulmix {
namespace {

TEST(OsInfo, ThisSystem) {
  const OsInfo os = os_info();
  EXPECT_EQ(os.platform, "linux");
  EXPECT_EQ(os.os_type, "Linux");
  EXPECT_FALSE(os.version.empty());
  EXPECT_FALSE(os.arch.empty());
}

TEST(OsInfo, MessagesLocale) {
  using Values = std::map<std::string, std::string>;
  auto locale = [](Values values) {
    return messages_locale([values](std::string_view name) -> std::optional<std::string> {
      auto found = values.find(std::string(name));
      if (found == values.end()) return std::nullopt;
      return found->second;
    });
  };
  EXPECT_EQ(locale({{"LANG", "de_DE.UTF-8"}}), "de-DE");
  // LC_MESSAGES wins over LANG, and LC_ALL wins over both. An empty LC_ALL is skipped. The codeset
  // and @modifier are dropped, and the C locale or no variable gives no locale.
  EXPECT_EQ(locale({{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8@euro"}}), "ru-RU");
  EXPECT_EQ(locale({{"LC_ALL", "kk_KZ"}, {"LC_MESSAGES", "ru_RU"}}), "kk-KZ");
  EXPECT_EQ(locale({{"LC_ALL", ""}, {"LANG", "fr_FR"}}), "fr-FR");
  EXPECT_EQ(locale({{"LANG", "C.UTF-8"}}), std::nullopt);
  EXPECT_EQ(locale({}), std::nullopt);
}

}  // namespace
}  // namespace ulmix
