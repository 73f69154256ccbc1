#pragma once
// What the bridge's Os commands tell a page about the system.

#include <optional>
#include <string>
#include <string_view>

#include "core/config/user_folders.h"

namespace ulmix {

struct OsInfo {
  std::string platform;  // "linux"
  std::string version;   // the kernel release
  std::string os_type;   // "Linux"
  std::string arch;      // the machine, "x86_64"
};
OsInfo os_info();

// The BCP 47 tag of a POSIX locale name ("de_DE.UTF-8" gives "de-DE");
// none for "C", "POSIX" and the empty name.
std::optional<std::string> language_tag(std::string_view locale_name);

// The messages locale of `environment` (LC_ALL, LC_MESSAGES, then LANG, the
// first that is set and not empty) as a language tag.
std::optional<std::string> messages_locale(const Environment& environment);

}  // namespace ulmix
