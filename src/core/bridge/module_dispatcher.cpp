/*
 * Decodes and runs the bridge's module commands. decode_module_command refuses unknown modules and
 * commands, and for Window manage checks the operation type against the entry's operations.
 * dispatch then takes one of three paths. A started handler runs at once behind a first-answer
 * guard. An entry whose runs_inline accepts the command runs on the calling thread. Everything
 * else, including an entry with no handler, is handed to spawn_ as a task.
 */
#include "core/bridge/module_dispatcher.h"

#include <atomic>
#include <exception>
#include <memory>

#include "core/bridge/command_fields.h"

namespace ulmix {
namespace {

using nlohmann::json;

Result<void> decode_window_manage(const json& message, const ModuleTable::Entry& manage,
                                  ModuleCommand& command) {
  auto data = object_field(message, "data", "message");
  if (!data) return data.error();
  const json& fields = **data;
  // The sender's window is kept when label is missing, null or an empty string.
  command.label = command.origin.window_label;
  if (auto label = fields.find("label"); label != fields.end() && !label->is_null()) {
    if (!label->is_string()) return invalid_type("label", "data", "a string");
    if (!label->get_ref<const std::string&>().empty()) command.label = label->get<std::string>();
  }
  auto operation = object_field(fields, "cmd", "data");
  if (!operation) return operation.error();
  auto type = string_field(**operation, "type", "cmd");
  if (!type) return type.error();
  // The developer-tools switch is left out of this build.
  if (*type == "__toggleDevtools") return Error{allowlist_refusal("devtools")};
  // A type missing from the entry's operations, including when none were added, gets the window
  // allow-list refusal.
  if (!manage.operations.contains(*type)) return Error{allowlist_refusal("window")};
  command.operation = std::move(*type);
  // Without a payload field, command.payload stays a JSON null.
  if (auto payload = (*operation)->find("payload"); payload != (*operation)->end()) {
    command.payload = *payload;
  }
  return {};
}

}  // namespace

void ModuleTable::add(std::string module, std::string command, CommandHandler handler,
                      RunsInline runs_inline) {
  // Re-adding replaces the handler and clears any started handler. The operations set is left
  // alone, so add_operations may come before or after.
  Entry& entry = modules_[std::move(module)][std::move(command)];
  entry.handler = std::move(handler);
  entry.runs_inline = std::move(runs_inline);
  entry.started = {};
}

// Clears handler and runs_inline, so this entry takes dispatch's started path.
void ModuleTable::add_started(std::string module, std::string command, StartedHandler started) {
  Entry& entry = modules_[std::move(module)][std::move(command)];
  entry.handler = {};
  entry.runs_inline = {};
  entry.started = std::move(started);
}

void ModuleTable::add_operations(std::string module, std::string command,
                                 const std::vector<std::string>& operations) {
  Entry& entry = modules_[std::move(module)][std::move(command)];
  entry.operations.insert(operations.begin(), operations.end());
}

const ModuleTable::Commands* ModuleTable::find_module(std::string_view module) const {
  auto found = modules_.find(module);
  return found == modules_.end() ? nullptr : &found->second;
}

const ModuleTable::Entry* ModuleTable::find(std::string_view module, std::string_view command) const {
  const Commands* commands = find_module(module);
  if (!commands) return nullptr;
  auto found = commands->find(command);
  return found == commands->end() ? nullptr : &found->second;
}

bool always_inline(const ModuleCommand&) { return true; }

CommandResult not_implemented(const ModuleCommand&) { return Error{"not implemented"}; }

std::string allowlist_refusal(std::string_view feature) {
  return "'" + std::string(feature) + "' not in the allowlist";
}

Result<ModuleCommand> decode_module_command(const ModuleTable& table, std::string_view module,
                                            json arguments, const CommandOrigin& origin) {
  const ModuleTable::Commands* commands = table.find_module(module);
  if (!commands) {
    return Error{"The `" + std::string(module) +
                 "` module is not enabled. You must enable one of its APIs in the allowlist."};
  }
  ModuleCommand command;
  command.module = module;
  command.origin = origin;
  auto message = object_field(arguments, "message", "arguments");
  if (!message) return message.error();
  auto name = string_field(**message, "cmd", "message");
  if (!name) return name.error();
  auto entry = commands->find(*name);
  if (entry == commands->end()) {
    // An unknown Window command is answered with the allow-list text rather than the
    // unknown-command text.
    if (command.module == "Window") return Error{allowlist_refusal("window")};
    return Error{"unknown command `" + *name + "` of the `" + command.module + "` module"};
  }
  command.name = std::move(*name);
  // object_field has already confirmed that message exists, so find cannot return end. The
  // arguments are owned here, so their message is moved out, not copied.
  command.message = std::move(*arguments.find("message"));
  if (command.module == "Window" && command.name == "manage") {
    if (auto decoded = decode_window_manage(command.message, entry->second, command); !decoded) {
      return decoded.error();
    }
  }
  return command;
}

void ModuleDispatcher::start(const StartedHandler& started, const ModuleCommand& command, Reply reply) {
  // A handler may answer and then throw, or answer twice: the page hears
  // the first answer alone.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  // Copies of answer share one flag, and exchange lets only the first caller on any thread reach
  // reply.
  CommandAnswer answer = [answered, reply = std::move(reply)](const CommandResult& result) {
    if (!answered->exchange(true)) reply(result);
  };
  try {
    started(command, answer);
  } catch (const std::exception& failure) {
    answer(CommandResult(Error{failure.what()}));
  } catch (...) {
    answer(CommandResult(Error{"the command failed"}));
  }
}

void ModuleDispatcher::dispatch(std::string_view module, json arguments, const CommandOrigin& origin,
                                Reply reply) const {
  // Only exceptions derived from std::exception thrown while decoding are turned into a failure
  // here.
  Result<ModuleCommand> command = Error{"the command could not be decoded"};
  try {
    command = decode_module_command(table_, module, std::move(arguments), origin);
  } catch (const std::exception& failure) {
    command = Error{failure.what()};
  }
  if (!command) {
    reply(CommandResult(command.error()));
    return;
  }
  const ModuleTable::Entry* found = table_.find(command->module, command->name);
  if (found && found->started) {
    start(found->started, *command, std::move(reply));
    return;
  }
  // A handler that trips over a value it did not expect fails the one
  // command instead of the process.
  auto run = [](const CommandHandler* handler, const ModuleCommand& decoded, const Reply& answer) {
    run_command(
        [&]() -> CommandResult {
          if (!handler || !*handler) return not_implemented(decoded);
          return (*handler)(decoded);
        },
        answer);
  };
  // Inline only when runs_inline is set and returns true for this very command; otherwise the
  // command becomes a task.
  if (found && found->runs_inline && found->runs_inline(*command)) {
    run(&found->handler, *command, reply);
    return;
  }
  // The handler is copied and the decoded command moved into the task, so the task does not depend
  // on table_. A missing handler answers "not implemented" from inside the task.
  CommandHandler handler = found ? found->handler : CommandHandler{};
  spawn_([run, handler = std::move(handler), decoded = std::move(*command), reply = std::move(reply)] {
    run(&handler, decoded, reply);
  });
}

}  // namespace ulmix
