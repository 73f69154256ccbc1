/*
 * Handles the Shell commands so that a page can open addresses but start no program. open refuses
 * any `with` program, checks the address, and hands it to the desktop's URI handler on the loop
 * thread. execute fails for every name. stdinWrite and killChild refuse every pid, since no child
 * can exist.
 */
#include "framework/commands/shell_commands.h"

#include "core/bridge/command_fields.h"
#include "core/config/context.h"
#include "core/bridge/open_address.h"
#include "framework/app.h"
#include "framework/platform/url_handlers.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;

std::string shell_scope_refusal(std::string_view name) {
  return "program not allowed on the configured shell scope: " + std::string(name);
}

// The configured programs are the only ones the bridge may start, and this
// build configures none.
Result<void> check_program(const AppHandle& app, const std::string& name) {
  // Every name fails. A name that is not configured gets the scope refusal; a configured one gets
  // the message that starting programs is not built in.
  if (app.context().shell_commands.count(name) == 0) return Error{shell_scope_refusal(name)};
  return Error{"execute: starting configured programs is not built into this host"};
}

CommandResult open(const AppHandle& app, const ModuleCommand& command) {
  auto path = string_field(command.message, "path", "message");
  if (!path) return path.error();
  auto with = optional_string_field(command.message, "with", "message");
  if (!with) return with.error();
  // Opening with a named program is starting that program.
  if (*with) return Error{shell_scope_refusal(**with)};
  if (auto allowed = check_open_address(*path); !allowed) return allowed.error();
  const std::string address = address_to_open(*path);
  // Capturing address by reference is safe because invoke_sync waits until the lambda has run.
  return app.loop().invoke_sync([&address](const Desktop& desktop) -> CommandResult {
    if (auto opened = desktop.url_handlers.open_uri(address); !opened) {
      return Error{"failed to open: " + opened.error().message};
    }
    return json(nullptr);
  });
}

CommandResult execute(const AppHandle& app, const ModuleCommand& command) {
  auto program = string_field(command.message, "program", "message");
  if (!program) return program.error();
  if (auto allowed = check_program(app, *program); !allowed) return allowed.error();
  return json(nullptr);
}

// No program was ever started, so a child process id names none of ours.
CommandResult child_command(const ModuleCommand& command) {
  // The pid is still parsed, so a malformed pid gets the field error rather than the refusal.
  auto pid = u32_field(command.message, "pid", "message");
  if (!pid) return pid.error();
  return Error{shell_scope_refusal(std::to_string(*pid))};
}

}  // namespace

void add_shell_commands(ModuleTable& table, const AppHandle& app) {
  table.add("Shell", "open", [app](const ModuleCommand& command) { return open(app, command); });
  table.add("Shell", "execute", [app](const ModuleCommand& command) { return execute(app, command); });
  table.add("Shell", "stdinWrite", [](const ModuleCommand& command) { return child_command(command); });
  table.add("Shell", "killChild", [](const ModuleCommand& command) { return child_command(command); });
}

}  // namespace ulmix::framework
