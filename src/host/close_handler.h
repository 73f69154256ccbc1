#pragma once

#include "framework/window_event.h"

namespace ulmix::host {

// Closing a window never ends the host: the window is hidden and kept open.
// While no tray icon is on the screen, hiding would leave nothing to bring
// the window back, so it is minimised instead, as the user would minimise
// it, and it is still kept open.
framework::CloseVerdict on_close_requested(framework::WindowEvent event);

}  // namespace ulmix::host
