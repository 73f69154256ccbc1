#include "framework/commands/notification_commands.h"

#include <memory>

#include "core/bridge/command_fields.h"
#include "core/config/context.h"
#include "framework/app.h"
#include "framework/platform/notifications.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;

// Notifications sent and not yet answered by the notification server. A
// server that stalls would otherwise collect every later one, and one that
// is merely slow would take so long over a queue of them that the last ones
// time out; past this many they are refused at once until it answers.
constexpr std::size_t max_waiting_notifications = 16;

Result<DesktopNotification> read_notification(const AppHandle& app, const ModuleCommand& command) {
  auto options = object_field(command.message, "options", "message");
  if (!options) return options.error();
  auto title = string_field(**options, "title", "options");
  if (!title) return title.error();
  auto body = optional_string_field(**options, "body", "options");
  if (!body) return body.error();
  auto icon = optional_string_field(**options, "icon", "options");
  if (!icon) return icon.error();
  return DesktopNotification{app.context().package_info.app_name, std::move(*title), std::move(*body),
                             std::move(*icon)};
}

// On the loop thread, as every call of the backend; `waiting` is touched
// there alone.
void notify(const AppHandle& app, const std::shared_ptr<std::size_t>& waiting, const ModuleCommand& command,
            const CommandAnswer& answer) {
  auto notification = read_notification(app, command);
  if (!notification) {
    answer(notification.error());
    return;
  }
  if (*waiting >= max_waiting_notifications) {
    answer(Error{"failed to show the notification: " + std::to_string(max_waiting_notifications) +
                 " notifications are waiting for the notification server"});
    return;
  }
  ++*waiting;
  (void)app.loop().invoke([notification = std::move(*notification), waiting, answer](const Desktop& desktop) {
    desktop.notifications.show_notification(notification, [waiting, answer](Result<void> shown) {
      --*waiting;
      run_command([&]() -> CommandResult {
        if (!shown) return shown.error();
        return json(nullptr);
      }, answer);
    });
  });
}

}  // namespace

void add_notification_commands(ModuleTable& table, const AppHandle& app) {
  table.add("Notification", "isNotificationPermissionGranted",
            [](const ModuleCommand&) -> CommandResult { return json(true); });
  table.add("Notification", "requestNotificationPermission",
            [](const ModuleCommand&) -> CommandResult { return json("granted"); });
  auto waiting = std::make_shared<std::size_t>(0);
  table.add_started("Notification", "notification",
                    [app, waiting](const ModuleCommand& command, CommandAnswer answer) {
                      notify(app, waiting, command, answer);
                    });
}

}  // namespace ulmix::framework
