// Builder::run: the start of the application, step by step in a fixed order.

#include <sys/syscall.h>
#include <unistd.h>

#include "core/util/fatal.h"
#include "core/config/context.h"
#include "core/config/host_config.h"
#include "framework/builder.h"
#include "framework/runtime.h"
#include "framework/updates.h"
#include "framework/window_description.h"

namespace ulmix::framework {
namespace {

bool on_first_thread() { return ::getpid() == static_cast<pid_t>(::syscall(SYS_gettid)); }

}  // namespace

Error Builder::run(Context context) && {
  auto platform = platform_loader_();
  if (!platform) return platform.error();

  // The window manager, with the window-event handlers for every window.
  auto shared_context = std::make_shared<const Context>(std::move(context));
  auto runtime = std::make_shared<Runtime>(std::move(*platform), shared_context,
                                           shared_context->config.app_identifier);
  runtime->set_window_handlers(std::move(window_handlers_));
  runtime->set_network_loader(std::move(network_loader_));
  AppHandle app = runtime->handle();

  // The configured windows.
  const std::vector<WindowSettings>& windows = shared_context->config.windows;

  // The event loop, which the desktop allows on the first thread only.
  if (!on_first_thread()) fatal("the event loop must be created on the process's first thread");
  if (auto loop = runtime->init_event_loop(); !loop) return loop.error();

  // The tray: handlers now, the icon itself when the loop starts.
  if (tray_) runtime->set_tray_handlers(std::move(tray_handlers_));

  // The plug-ins, in the order added.
  runtime->plugins().set(std::move(plugins_));
  if (auto started = runtime->plugins().initialize(app); !started) return started.error();

  if (bridge_) runtime->set_bridge(bridge_(app, invoke_key_));

  for (const WindowSettings& settings : windows) {
    if (auto window = runtime->create_window(settings); !window) return window.error();
  }

  if (setup_) {
    if (auto done = setup_(app); !done) return done.error();
  }

  arm_update_checks(app);

  std::optional<TrayDescription> tray = std::move(tray_);
  runtime->run_event_loop([runtime, tray = std::move(tray)] {
    if (tray) runtime->create_tray_icon(*tray, icon_view(runtime->context().tray_icon));
  });
  return Error{"the event loop ended"};
}

}  // namespace ulmix::framework
