/*
 * Answers the Os commands: os_info reports the names from uname(), and messages_locale turns the
 * first non-empty locale variable into a language tag by way of language_tag.
 */
#include "core/bridge/os_info.h"

#include <sys/utsname.h>

#include "core/util/ascii.h"

namespace ulmix {

OsInfo os_info() {
  utsname names{};
  // If uname fails, the result is fixed Linux names with an empty version and an empty arch.
  if (uname(&names) != 0) return {"linux", "", "Linux", ""};
  return {to_lower_ascii(names.sysname), names.release, names.sysname, names.machine};
}

std::optional<std::string> language_tag(std::string_view locale_name) {
  // The codeset and modifier are cut off: "de_DE.UTF-8" gives "de_DE" and "sr_RS@latin" gives
  // "sr_RS".
  std::string_view name = locale_name.substr(0, locale_name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  std::string tag(name);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

std::optional<std::string> messages_locale(const Environment& environment) {
  for (std::string_view variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first variable that is set and non-empty decides the result even when it gives no tag:
    // LC_ALL=C returns none without looking at LANG.
    if (auto value = environment(variable); value && !value->empty()) return language_tag(*value);
  }
  return std::nullopt;
}

}  // namespace ulmix
