#pragma once
// The application while it runs: the platform, the window table, the
// handlers, the tray icon and the bridge. Shared by every AppHandle; its
// loop-thread parts are touched only on the event-loop thread.

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "framework/app.h"
#include "framework/bridge.h"
#include "framework/desktop.h"
#include "framework/event_loop.h"
#include "framework/handlers.h"
#include "framework/network.h"
#include "framework/own_threads.h"
#include "framework/platform.h"
#include "framework/plugin.h"
#include "framework/task_pool.h"
#include "framework/tray.h"
#include "framework/window_core.h"
#include "framework/window_event.h"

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

class Runtime : public EventLoop, public std::enable_shared_from_this<Runtime> {
 public:
  // Made on the thread that becomes the event-loop thread.
  Runtime(std::unique_ptr<Platform> platform, std::shared_ptr<const Context> context,
          std::string app_identifier);
  ~Runtime() override;

  bool on_loop_thread() const override;

  AppHandle handle() { return AppHandle(shared_from_this()); }
  const Context& context() const { return *context_; }

  // The first thread, before anything else: makes the event loop, then runs
  // it with `on_started` first.
  Result<void> init_event_loop() { return platform_->init_event_loop(); }
  void run_event_loop(std::function<void()> on_started) { platform_->run_event_loop(std::move(on_started)); }

  void set_window_handlers(std::vector<WindowEventHandler> handlers);
  void set_tray_handlers(std::vector<TrayEventHandler> handlers);
  void set_bridge(std::unique_ptr<Bridge> bridge);
  // In the order added; fixed once run has started.
  void set_plugins(std::vector<std::unique_ptr<Plugin>> plugins) { plugins_ = std::move(plugins); }
  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }
  Bridge* bridge() { return bridge_.get(); }

  // The window table; any thread, locked for the look-up alone.
  std::optional<Window> find_window(std::string_view label) const;
  std::vector<std::string> window_labels() const;
  std::vector<Window> windows() const;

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
  void listen(std::string event, std::function<void(const nlohmann::ordered_json&)> listener);

  void spawn(std::function<void()> task);
  // Threads of their own for tasks that wait on the network without end.
  OwnThreads& own_threads() { return own_threads_; }

  // The network backend, loaded by the first call (any thread); the error
  // says why it cannot be, at this call and every later one.
  Result<Network*> network();
  void set_network_loader(NetworkLoader loader) { network_loader_ = std::move(loader); }

 protected:
  bool queue(std::function<void()> work) override;
  const Desktop& desktop() const override;

 private:
  using QueuedEvent = std::variant<WindowEvent, TrayEvent>;

  bool close_requested(const Window& window);
  void dispatch_event(QueuedEvent event);
  void drain_events();
  void window_destroyed(const Window& window);
  NativeWindowCallbacks callbacks_for(const std::shared_ptr<WindowCore>& core);

  std::unique_ptr<Platform> platform_;
  const Desktop desktop_;
  std::shared_ptr<const Context> context_;
  const std::string app_identifier_;
  const std::thread::id loop_thread_;

  mutable std::mutex windows_mutex_;
  std::map<std::string, Window, std::less<>> windows_;

  std::vector<WindowEventHandler> window_handlers_;
  std::vector<TrayEventHandler> tray_handlers_;
  // Window and tray events raised while a handler runs (a hide that blurs
  // the window, say) wait for the running dispatch, so that no handler is
  // re-entered and none runs inside another.
  bool dispatching_events_ = false;
  std::deque<QueuedEvent> pending_events_;

  std::mutex listeners_mutex_;
  std::multimap<std::string, std::function<void(const nlohmann::ordered_json&)>, std::less<>> listeners_;

  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<NativeTray> tray_;

  // Before the threads that use it, so that it outlives them.
  std::once_flag network_loaded_;
  NetworkLoader network_loader_;
  Result<std::unique_ptr<Network>> network_ = Error{"no network backend is given"};

  std::mutex pool_mutex_;
  std::unique_ptr<TaskPool> pool_;
  // Last, so that its threads are joined before anything they use goes.
  OwnThreads own_threads_;
};

}  // namespace ulmix::framework
