#include "framework/commands/notification_commands.h"

#include "core/bridge/command_fields.h"
#include "core/config/context.h"
#include "framework/app.h"
#include "framework/platform.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;

CommandResult notify(const AppHandle& app, const ModuleCommand& command) {
  auto options = object_field(command.message, "options", "message");
  if (!options) return options.error();
  auto title = string_field(**options, "title", "options");
  if (!title) return title.error();
  auto body = optional_string_field(**options, "body", "options");
  if (!body) return body.error();
  auto icon = optional_string_field(**options, "icon", "options");
  if (!icon) return icon.error();
  DesktopNotification notification{app.context().package_info.app_name, std::move(*title),
                                   std::move(*body), std::move(*icon)};
  return app.loop().invoke_sync([&app, &notification]() -> CommandResult {
    if (auto shown = app.platform().show_notification(notification); !shown) return shown.error();
    return json(nullptr);
  });
}

}  // namespace

void add_notification_commands(ModuleTable& table, const AppHandle& app) {
  add_constant_commands(table);
  table.add("Notification", "notification", [app](const ModuleCommand& command) { return notify(app, command); });
}

}  // namespace ulmix::framework
