#pragma once

namespace ulmix::host {

// The host's start-up: single-instance check, port, context, tray menu,
// builder with its plug-in and handlers, then the framework's run, which
// keeps the thread. Returns never: run's error is fatal.
[[noreturn]] void host_main();

}  // namespace ulmix::host
