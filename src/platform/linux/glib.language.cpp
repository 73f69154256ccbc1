#include "platform/linux/glib.language.h"

#include <glib.h>

namespace ulmix::platform {

std::string language_tag(std::string_view locale_name) {
  std::string_view name = locale_name.substr(0, locale_name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "";
  std::string tag(name);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

std::string default_ui_language() {
  // The first name is the most specific the user asked for.
  const gchar* const* names = g_get_language_names();
  for (; names && *names; ++names) {
    std::string tag = language_tag(*names);
    if (!tag.empty()) return tag;
  }
  return "en-US";
}

}  // namespace ulmix::platform
