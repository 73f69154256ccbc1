#pragma once
// The desktop side of the URL-scheme registration: the scheme's desktop
// entry in the user's applications folder, made the default handler of
// x-scheme-handler/<scheme> through GIO. Defined in
// gio.scheme_registration.cpp.

#include "core/util/result.h"
#include "framework/platform/url_handlers.h"

namespace ulmix::platform {

Result<void> write_scheme_registration(const framework::SchemeRegistration& registration);

}  // namespace ulmix::platform
