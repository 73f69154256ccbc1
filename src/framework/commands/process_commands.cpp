#include "framework/commands/process_commands.h"

#include <limits>

#include "core/bridge/command_fields.h"
#include "core/instance/relaunch.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;

CommandResult exit_process(const AppHandle& app, const ModuleCommand& command) {
  int code = 0;
  if (auto given = command.message.find("exitCode"); given != command.message.end() && !given->is_null()) {
    if (!given->is_number_integer() || given->get<std::int64_t>() < std::numeric_limits<int>::min() ||
        given->get<std::int64_t>() > std::numeric_limits<int>::max()) {
      return invalid_type("exitCode", "message", "a 32-bit integer");
    }
    code = static_cast<int>(given->get<std::int64_t>());
  }
  app.exit(code);
}

// The new instance is started first; it waits until this one has ended
// before it looks for a running instance, so it does not hand over to this.
CommandResult relaunch(const AppHandle& app) {
  if (auto started = start_replacement_instance(); !started) return started.error();
  app.exit(0);
}

}  // namespace

void add_process_commands(ModuleTable& table, const AppHandle& app) {
  // Carried out on the thread that received them: the sooner the host stops
  // taking hand-offs, the fewer links it takes along into its end.
  table.add("Process", "exit", [app](const ModuleCommand& command) { return exit_process(app, command); },
            always_inline);
  table.add("Process", "relaunch", [app](const ModuleCommand&) { return relaunch(app); }, always_inline);
}

}  // namespace ulmix::framework
