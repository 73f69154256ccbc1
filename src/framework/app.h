#pragma once
// The running application as handlers, plug-ins, the bridge and the
// deep-link layer reach it. AppHandle is a counted handle: copy it freely
// and use it from any thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/result.h"
#include "framework/event_loop.h"
#include "framework/window.h"

namespace ulmix {
struct Context;         // the compiled-in context (core/config/context.h)
struct WindowSettings;  // one window record (core/config/window_settings.h)
}  // namespace ulmix

namespace ulmix::framework {

class Bridge;
class Network;
class Runtime;

class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<Runtime> runtime) : runtime_(std::move(runtime)) {}

  // The window with this label, if there is one (the table is locked for the
  // look-up alone).
  std::optional<Window> get_window(std::string_view label) const;
  std::vector<std::string> window_labels() const;
  std::vector<Window> windows() const;

  // A window at an application page address (resolved against the base
  // URL; exactly "index.html" is the base URL itself) with the framework's
  // default attributes. Made on the loop thread; from another thread this
  // waits until the loop has made it.
  Result<Window> create_window(std::string label, std::string page) const;
  // A window from a full record (the bridge's window request).
  Result<Window> create_window(const WindowSettings& settings) const;

  // The one road to the loop thread, from any thread, and to the desktop
  // backend there.
  EventLoop& loop() const;

  // A page event to every window and to the host's listeners of it
  // (listen), or to one window alone (emit_to), through the bridge. The
  // payload's members reach the page in the order they were put in.
  void emit(std::string_view event, const nlohmann::ordered_json& payload) const;
  void emit_to(const Window& window, std::string_view event, const nlohmann::ordered_json& payload) const;

  // Hear every later emit of `event` (from the host or, through the bridge's
  // Event commands, from any page) on the loop thread.
  void listen(std::string event, std::function<void(const nlohmann::ordered_json& payload)> listener) const;

  // Whether a tray icon is on the screen now; loop thread.
  bool tray_icon_shown() const;

  // A task on the worker pool.
  void spawn(std::function<void()> task) const;

  // Read-only from the start of run on.
  const Context& context() const;

  // Loop thread: the script bridge, none without one.
  Bridge* bridge() const;

  // The network backend, loaded by the first call (any thread); the error
  // says why it cannot be.
  Result<Network*> network() const;

  // Ends the process at once with `code`: nothing is closed, hidden or undone.
  [[noreturn]] void exit(int code) const;

  const std::shared_ptr<Runtime>& runtime() const { return runtime_; }

 private:
  std::shared_ptr<Runtime> runtime_;
};

}  // namespace ulmix::framework
