#pragma once
// What the module commands share: work done on the event-loop thread while
// the command's task waits for it, and the window a command names.

#include <functional>
#include <string>

#include "core/bridge/bridge_reply.h"
#include "framework/app.h"

namespace ulmix::framework {

inline constexpr const char* window_not_found = "webview not found: invalid label or it was closed";

// Runs `work` on the loop thread and waits for its answer; from a worker
// task only. "runtime error: ..." when the loop no longer runs.
CommandResult answer_on_loop(const AppHandle& app, std::function<CommandResult()> work);

// The window with this label, or the "webview not found" failure.
Result<Window> find_command_window(const AppHandle& app, const std::string& label);

}  // namespace ulmix::framework
