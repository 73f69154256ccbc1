#pragma once
// The handler types an application registers with the builder.

#include <functional>

#include "core/util/result.h"
#include "framework/app.h"
#include "framework/tray.h"
#include "framework/window_event.h"

namespace ulmix::framework {

// Tray and window events reach their handlers through one queue on the
// loop thread, one event at a time: no handler is re-entered, and none runs
// inside another.
using TrayEventHandler = std::function<void(const AppHandle& app, TrayEvent event)>;
// Called for every event of every window, each handler in turn; what it
// returns counts for a close request alone.
using WindowEventHandler = std::function<CloseVerdict(WindowEvent event)>;
// Called once on the loop thread, after the windows exist and before the
// event loop runs.
using SetupRoutine = std::function<Result<void>(const AppHandle& app)>;

}  // namespace ulmix::framework
