/*
 * Refuses every URL-scheme registration with a fixed error, ignoring the registration it is given.
 */
#include "platform/linux/gio.scheme_registration.h"

namespace ulmix::platform {

Result<void> write_scheme_registration(const framework::SchemeRegistration&) {
  return Error{"this build cannot register a URL scheme"};
}

}  // namespace ulmix::platform
