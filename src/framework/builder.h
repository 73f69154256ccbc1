#pragma once
// Assembles the application: plug-ins, tray, handlers and setup routine;
// run then starts it on the calling thread (the process's first thread).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/bridge/invoke_key.h"
#include "core/util/result.h"
#include "framework/app.h"
#include "framework/bridge.h"
#include "framework/handlers.h"
#include "framework/network.h"
#include "framework/platform.h"
#include "framework/plugin.h"
#include "framework/tray.h"
#include "framework/window_event.h"

namespace ulmix::framework {

// Where run gets the desktop from; by default the backend module next to
// the executable (modules.h). Tests give a fake.
using PlatformLoader = std::function<Result<std::unique_ptr<Platform>>()>;

class Builder {
 public:
  // The defaults, with the bridge's invoke key drawn now from the system's
  // random source; the error says that the source failed.
  static Result<Builder> create_default();

  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& tray(TrayDescription description);
  Builder& on_tray_event(TrayEventHandler handler);
  Builder& on_window_event(WindowEventHandler handler);
  // Replaces the default setup routine (which does nothing).
  Builder& setup(SetupRoutine routine);
  Builder& bridge(BridgeFactory factory);
  Builder& platform(PlatformLoader loader);
  // Where the network backend comes from, once something first needs it;
  // by default the module next to the executable (modules.h).
  Builder& network(NetworkLoader loader);

  // Starts the application on the calling thread, which must be the
  // process's first thread, and runs its event loop. Returns only with an
  // error: a step of the start that failed, or an event loop that ended.
  Error run(Context context) &&;

  Builder(Builder&&) noexcept;
  Builder& operator=(Builder&&) noexcept;
  ~Builder();

 private:
  explicit Builder(ulmix::InvokeKey key);

  ulmix::InvokeKey invoke_key_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::optional<TrayDescription> tray_;
  std::vector<TrayEventHandler> tray_handlers_;
  std::vector<WindowEventHandler> window_handlers_;
  SetupRoutine setup_;
  BridgeFactory bridge_;
  PlatformLoader platform_loader_;
  NetworkLoader network_loader_;
};

}  // namespace ulmix::framework
