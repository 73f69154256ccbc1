#pragma once
// Window and tray events on their way to the application's handlers, on the
// loop thread. Events raised while a handler runs (a hide that blurs the
// window, say) wait for the running dispatch, so that no handler is
// re-entered and none runs inside another.

#include <deque>
#include <variant>
#include <vector>

#include "framework/handlers.h"
#include "framework/tray.h"
#include "framework/window_event.h"

namespace ulmix::framework {

using QueuedEvent = std::variant<WindowEvent, TrayEvent>;

class EventQueue {
 public:
  void set_window_handlers(std::vector<WindowEventHandler> handlers) { window_handlers_ = std::move(handlers); }
  void set_tray_handlers(std::vector<TrayEventHandler> handlers) { tray_handlers_ = std::move(handlers); }

  // Whether a handler runs now.
  bool dispatching() const { return dispatching_; }

  // To every handler of its kind, now or after the running dispatch.
  void dispatch(const AppHandle& app, QueuedEvent event);

  // A close request, outside any dispatch, to every window handler in turn:
  // the first answer that is not undecided counts. What the handlers raise
  // meanwhile follows before this returns.
  CloseVerdict ask_to_close(const AppHandle& app, const WindowEvent& request);

 private:
  void drain(const AppHandle& app);

  std::vector<WindowEventHandler> window_handlers_;
  std::vector<TrayEventHandler> tray_handlers_;
  bool dispatching_ = false;
  std::deque<QueuedEvent> pending_;
};

}  // namespace ulmix::framework
