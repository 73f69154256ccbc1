#include "platform/linux/glib.language.h"

#include <glib.h>

#include "core/bridge/os_info.h"

namespace ulmix::platform {

std::string language_tag(std::string_view locale_name) {
  return ulmix::language_tag(locale_name).value_or("");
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
