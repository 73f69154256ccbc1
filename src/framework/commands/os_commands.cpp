/*
 * Registers the Os commands. Platform, version, type and architecture are read once, when the
 * commands are added, and copied into each handler, so they stay the same for the whole run.
 * tempdir and locale read the process environment on every call, and locale answers null when none
 * is found.
 */
#include "framework/commands/os_commands.h"

#include "core/bridge/os_info.h"
#include "core/config/user_folders.h"

namespace ulmix::framework {

void add_os_commands(ModuleTable& table, const AppHandle& /*app*/) {
  using nlohmann::json;
  const OsInfo os = os_info();
  table.add("Os", "platform", [os](const ModuleCommand&) -> CommandResult { return json(os.platform); });
  table.add("Os", "version", [os](const ModuleCommand&) -> CommandResult { return json(os.version); });
  table.add("Os", "osType", [os](const ModuleCommand&) -> CommandResult { return json(os.os_type); });
  table.add("Os", "arch", [os](const ModuleCommand&) -> CommandResult { return json(os.arch); });
  table.add("Os", "tempdir", [](const ModuleCommand&) -> CommandResult {
    auto folder = user_folder("temp", "", process_environment(), std::nullopt);
    if (!folder) return folder.error();
    return json(*folder);
  });
  table.add("Os", "locale", [](const ModuleCommand&) -> CommandResult {
    auto locale = messages_locale(process_environment());
    return locale ? json(*locale) : json(nullptr);
  });
}

}  // namespace ulmix::framework
