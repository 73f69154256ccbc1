/*
 * Builds the bridge's module table by letting each command group register into one table. Every
 * group is given the same application handle. The groups are added in a fixed order, and the
 * finished table is returned by value. host_main hands this function itself to the script bridge,
 * which then calls it with the running application's handle.
 */
#include "host/bridge_modules.h"

#include "framework/commands/app_commands.h"
#include "framework/commands/clipboard_commands.h"
#include "framework/commands/dialog_commands.h"
#include "framework/commands/event_commands.h"
#include "framework/commands/file_dialog_commands.h"
#include "framework/commands/fs_commands.h"
#include "framework/commands/global_shortcut_commands.h"
#include "framework/commands/http_commands.h"
#include "framework/commands/notification_commands.h"
#include "framework/commands/os_commands.h"
#include "framework/commands/path_commands.h"
#include "framework/commands/process_commands.h"
#include "framework/commands/shell_commands.h"
#include "framework/commands/window_commands.h"

namespace ulmix::host {

ModuleTable bridge_modules(const framework::AppHandle& app) {
  // Starts empty, and each add_ call below is handed this same table and handle.
  ModuleTable table;
  framework::add_app_commands(table, app);
  framework::add_process_commands(table, app);
  framework::add_window_commands(table, app);
  framework::add_shell_commands(table, app);
  framework::add_event_commands(table, app);
  framework::add_dialog_commands(table, app);
  framework::add_notification_commands(table, app);
  framework::add_fs_commands(table, app);
  framework::add_http_commands(table, app);
  framework::add_os_commands(table, app);
  framework::add_path_commands(table, app);
  framework::add_clipboard_commands(table, app);
  framework::add_global_shortcut_commands(table, app);
  framework::add_file_dialog_commands(table, app);
  return table;
}

}  // namespace ulmix::host
