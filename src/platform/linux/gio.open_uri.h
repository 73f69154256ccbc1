#pragma once
// An address handed to the desktop's default handler of its scheme.

#include <string>

#include "core/util/result.h"

namespace ulmix::platform {

// The error is GIO's text (no handler for the scheme, a handler that failed).
Result<void> open_with_default_handler(const std::string& uri);

}  // namespace ulmix::platform
