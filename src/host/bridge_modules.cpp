#include "host/bridge_modules.h"

#include "framework/commands/app_commands.h"
#include "framework/commands/dialog_commands.h"
#include "framework/commands/event_commands.h"
#include "framework/commands/notification_commands.h"
#include "framework/commands/process_commands.h"
#include "framework/commands/shell_commands.h"
#include "framework/commands/window_commands.h"

namespace ulmix::host {

ModuleTable bridge_modules(const framework::AppHandle& app) {
  ModuleTable table;
  framework::add_app_commands(table, app);
  framework::add_process_commands(table, app);
  framework::add_window_commands(table, app);
  framework::add_shell_commands(table, app);
  framework::add_event_commands(table, app);
  framework::add_dialog_commands(table, app);
  framework::add_notification_commands(table, app);
  return table;
}

}  // namespace ulmix::host
