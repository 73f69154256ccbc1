/*
 * Checks how locale names become language tags, and which tag the default UI language takes from
 * the environment. The underscore becomes a hyphen, and the encoding and @ modifier are dropped.
 * C, POSIX, empty and encoding-only names give an empty tag.
 */
#include "platform/linux/glib.language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ulmix::platform {
namespace {

struct TagCase {
  const char* locale_name;
  const char* tag;
};

TEST(LanguageTag, FromLocaleNames) {
  const TagCase cases[] = {
      {"ru_RU.UTF-8", "ru-RU"},
      {"kk_KZ", "kk-KZ"},
      {"en_US.UTF-8@euro", "en-US"},
      {"de@euro", "de"},
      {"en", "en"},
      {"C", ""},
      {"C.UTF-8", ""},
      {"POSIX", ""},
      {"", ""},
      {".UTF-8", ""},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(language_tag(row.locale_name), row.tag) << row.locale_name;
  }
}

// GLib reads the environment once per process, so each row runs in a child.
struct EnvironmentCase {
  const char* language;  // LANGUAGE
  const char* lang;      // LANG
  const char* tag;
};

// A set LANGUAGE wins over LANG, and only its first entry counts; a C locale, with or without
// encoding, gives en-US instead of an empty tag.
TEST(DefaultUiLanguage, FollowsTheEnvironment) {
  const EnvironmentCase cases[] = {
      {nullptr, "ru_RU.UTF-8", "ru-RU"},
      {"kk_KZ:ru", "ru_RU.UTF-8", "kk-KZ"},
      {nullptr, "C", "en-US"},
      {nullptr, "C.UTF-8", "en-US"},
  };
  for (const auto& row : cases) {
    // LC_ALL and LC_MESSAGES are cleared in the child because they take precedence over LANG; a
    // mismatch shows only as exit code 1, labelled by the row's LANG.
    EXPECT_EXIT(
        {
          ::unsetenv("LC_ALL");
          ::unsetenv("LC_MESSAGES");
          if (row.language) ::setenv("LANGUAGE", row.language, 1); else ::unsetenv("LANGUAGE");
          ::setenv("LANG", row.lang, 1);
          std::exit(default_ui_language() == row.tag ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << row.lang;
  }
}

}  // namespace
}  // namespace ulmix::platform
