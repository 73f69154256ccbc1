#include "framework/commands/app_commands.h"

#include "core/config/context.h"
#include "framework/app.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;

// The version of this web-view application framework.
constexpr const char* framework_version = "1.0.0";

// Every window of the application at once, as a desktop shows or hides an
// application.
CommandResult each_window(const AppHandle& app, Result<void> (Window::*operation)() const) {
  for (const Window& window : app.windows()) {
    if (auto queued = (window.*operation)(); !queued) return queued.error();
  }
  return json(nullptr);
}

}  // namespace

void add_app_commands(ModuleTable& table, const AppHandle& app) {
  table.add("App", "getAppVersion", [app](const ModuleCommand&) -> CommandResult {
    return json(app.context().package_info.app_version.to_string());
  }, always_inline);
  table.add("App", "getAppName", [app](const ModuleCommand&) -> CommandResult {
    return json(app.context().package_info.app_name);
  }, always_inline);
  table.add("App", "getVelmoVersion", [](const ModuleCommand&) -> CommandResult { return json(framework_version); },
            always_inline);
  table.add("App", "show", [app](const ModuleCommand&) { return each_window(app, &Window::show); });
  table.add("App", "hide", [app](const ModuleCommand&) { return each_window(app, &Window::hide); });
}

}  // namespace ulmix::framework
