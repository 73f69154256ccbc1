#pragma once
// The window a module command names.

#include <string>

#include "core/util/result.h"
#include "framework/app.h"

namespace ulmix::framework {

inline constexpr const char* window_not_found = "webview not found: invalid label or it was closed";

// The window with this label, or the "webview not found" failure.
Result<Window> find_command_window(const AppHandle& app, const std::string& label);

}  // namespace ulmix::framework
