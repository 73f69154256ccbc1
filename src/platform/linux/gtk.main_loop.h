#pragma once
// The GTK main loop on the process's first thread, and the queue onto it
// that the framework's EventLoop rides on.

#include <functional>

#include "core/util/result.h"

namespace ulmix::platform {

// Names the program for the window system (WM class "ulmix"), applies the
// graphics workarounds and connects to the display; an error when there is
// none.
Result<void> init_main_loop();

// Runs the loop; `on_started` first, from inside it. Returns only when the
// loop is quit, after which no more work is taken.
void run_main_loop(std::function<void()> on_started);

// Any thread: queues `work` for the loop thread, in call order, also before
// the loop runs. False once the loop no longer runs.
bool post_to_main_loop(std::function<void()> work);

}  // namespace ulmix::platform
