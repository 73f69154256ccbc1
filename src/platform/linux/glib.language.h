#pragma once

#include <string>
#include <string_view>

namespace ulmix::platform {

// The user's interface language as a language tag ("ru-RU", "kk", "en-US"),
// from the locale names GLib reads from LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
std::string default_ui_language();

// One locale name ("ru_RU.UTF-8@euro") as a language tag ("ru-RU"); empty for
// the C and POSIX locales.
std::string language_tag(std::string_view locale_name);

}  // namespace ulmix::platform
