#pragma once
// The handler types an application registers with the builder.

#include <functional>

#include "core/util/result.h"
#include "framework/app.h"
#include "framework/tray.h"
#include "framework/window_event.h"

namespace ulmix::framework {

// Called on the loop thread, one event at a time, never re-entered.
using TrayEventHandler = std::function<void(const AppHandle& app, TrayEvent event)>;
// Called on the loop thread for every event of every window, in turn.
using WindowEventHandler = std::function<void(WindowEvent event)>;
// Called once on the loop thread, after the windows exist and before the
// event loop runs.
using SetupRoutine = std::function<Result<void>(const AppHandle& app)>;

}  // namespace ulmix::framework
