/*
 * Asks GIO to launch the desktop's default handler for a URI, returning GIO's message when the
 * launch is refused.
 */
#include "platform/linux/gio.open_uri.h"

#include <gio/gio.h>

#include "platform/linux/glib.handle.h"

namespace ulmix::platform {

Result<void> open_with_default_handler(const std::string& uri) {
  GErrorHandle failure;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, failure.out())) {
    return Error{failure ? failure.get()->message : "no handler answered"};
  }
  return {};
}

}  // namespace ulmix::platform
