#pragma once

#include "framework/app.h"
#include "framework/tray.h"

namespace ulmix::host {

// The tray icon's clicks and menu: left click and "show" bring window `main`
// back and forward, "hide" hides it, "quit" ends the process with 0 at once.
void on_tray_event(const framework::AppHandle& app, framework::TrayEvent event);

}  // namespace ulmix::host
