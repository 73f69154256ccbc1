#pragma once
// The application while it runs, shared by every AppHandle: the event loop
// over the desktop backend, the window table, the event queue and the
// listeners, the plug-ins, the bridge, the tray icon and the workers, each
// held by a class of its own. Its loop-thread parts are touched only on the
// event-loop thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app.h"
#include "framework/bridge.h"
#include "framework/event_listeners.h"
#include "framework/event_queue.h"
#include "framework/handlers.h"
#include "framework/network.h"
#include "framework/network_module.h"
#include "framework/own_threads.h"
#include "framework/page_bridge.h"
#include "framework/platform/windows.h"
#include "framework/platform_loop.h"
#include "framework/plugin_list.h"
#include "framework/tray.h"
#include "framework/tray_icon.h"
#include "framework/window_core.h"
#include "framework/window_event.h"
#include "framework/window_table.h"
#include "framework/worker_pool.h"

namespace ulmix::framework {

// A window to make, with everything resolved but its data folder, language
// and scripts, which the runtime adds.
struct ResolvedWindow {
  std::string label;
  std::string url;
  NativeWindowAttributes attributes;
  std::optional<std::string> user_agent;
  std::string browser_args;
  bool file_drop_enabled = true;
  bool accept_first_mouse = false;
};

class Runtime : public std::enable_shared_from_this<Runtime> {
 public:
  // Made on the thread that becomes the event-loop thread.
  Runtime(std::unique_ptr<Platform> platform, std::shared_ptr<const Context> context,
          std::string app_identifier);
  ~Runtime();

  AppHandle handle() { return AppHandle(shared_from_this()); }
  EventLoop& loop() { return loop_; }
  const Context& context() const { return *context_; }

  // The first thread, before anything else: makes the event loop, then runs
  // it with `on_started` first.
  Result<void> init_event_loop() { return loop_.init(); }
  void run_event_loop(std::function<void()> on_started) { loop_.run(std::move(on_started)); }

  void set_window_handlers(std::vector<WindowEventHandler> handlers);
  void set_tray_handlers(std::vector<TrayEventHandler> handlers);
  void set_bridge(std::unique_ptr<Bridge> bridge) { bridge_.set(std::move(bridge)); }
  PluginList& plugins() { return plugins_; }
  // Loop thread: the bridge, none without one.
  Bridge* bridge() const { return bridge_.get(); }

  // The window table; any thread, locked for the look-up alone.
  std::optional<Window> find_window(std::string_view label) const { return windows_.find(label); }
  std::vector<std::string> window_labels() const { return windows_.labels(); }
  std::vector<Window> windows() const { return windows_.all(); }

  // Loop thread: makes the native window with its web view and enters it in
  // the table.
  Result<Window> create_window_now(ResolvedWindow resolved);
  // The same from a record, resolved against the context's base location and
  // given the context's window icon; any thread (waits for the loop).
  Result<Window> create_window(const WindowSettings& settings);

  // Loop thread: a close asked for from a page, handled as one asked for by
  // the window system (a handler may keep the window).
  void request_close(const Window& window);

  // Loop thread: the tray icon, or the "failed to build tray: " line.
  void create_tray_icon(const TrayDescription& description, RgbaImageView picture);
  bool tray_icon_shown() const;

  // Loop thread: a page event through the bridge (dropped without one).
  void deliver_event(const Window& window, std::string_view event, const nlohmann::ordered_json& payload);
  // Loop thread: an event to the documents of every window and to the host's
  // own listeners of it.
  void emit_event(std::string_view event, const nlohmann::ordered_json& payload);
  // Any thread: `listener` hears every later emit of `event`, on the loop
  // thread, in the order listeners were added.
  void listen(std::string event, EventListener listener) { listeners_.add(std::move(event), std::move(listener)); }

  void spawn(std::function<void()> task) { workers_.spawn(std::move(task)); }
  // Threads of their own for tasks that wait on the network without end.
  OwnThreads& own_threads() { return own_threads_; }

  // The network backend, loaded by the first call (any thread); the error
  // says why it cannot be, at this call and every later one.
  Result<Network*> network() { return network_.get(); }
  void set_network_loader(NetworkLoader loader) { network_.set_loader(std::move(loader)); }

 private:
  bool close_requested(const Window& window);
  void dispatch_event(QueuedEvent event) { events_.dispatch(handle(), std::move(event)); }
  void window_destroyed(const Window& window);
  NativeWindowCallbacks callbacks_for(const std::shared_ptr<WindowCore>& core);
  // The loop as the windows hold it, keeping the runtime alive with it.
  std::shared_ptr<EventLoop> shared_loop() { return {shared_from_this(), &loop_}; }

  PlatformLoop loop_;
  std::shared_ptr<const Context> context_;
  const std::string app_identifier_;

  WindowTable windows_;
  EventQueue events_;
  EventListeners listeners_;
  PluginList plugins_;
  PageBridge bridge_;
  TrayIcon tray_;

  // Before the threads that use it, so that it outlives them.
  NetworkModule network_;
  WorkerPool workers_;
  // Last, so that its threads are joined before anything they use goes.
  OwnThreads own_threads_;
};

}  // namespace ulmix::framework
