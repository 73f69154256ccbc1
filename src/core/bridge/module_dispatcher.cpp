#include "core/bridge/module_dispatcher.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <memory>

#include "core/bridge/command_fields.h"

namespace ulmix {
namespace {

using nlohmann::json;
using namespace std::string_view_literals;

struct Module {
  std::string_view name;
  std::span<const std::string_view> commands;
};

constexpr std::array app_commands{"getAppVersion"sv, "getAppName"sv, "getVelmoVersion"sv,
                                  "show"sv, "hide"sv};
constexpr std::array process_commands{"exit"sv, "relaunch"sv};
constexpr std::array fs_commands{"readFile"sv,  "readTextFile"sv, "writeFile"sv, "readDir"sv,
                                 "copyFile"sv,  "createDir"sv,    "removeDir"sv, "removeFile"sv,
                                 "renameFile"sv, "exists"sv};
constexpr std::array os_commands{"platform"sv, "version"sv, "osType"sv,
                                 "arch"sv,     "tempdir"sv, "locale"sv};
constexpr std::array path_commands{"resolvePath"sv, "resolve"sv, "normalize"sv,  "join"sv,
                                   "dirname"sv,     "extname"sv, "basename"sv, "isAbsolute"sv};
constexpr std::array window_commands{"createWebview"sv, "manage"sv};
constexpr std::array shell_commands{"execute"sv, "stdinWrite"sv, "killChild"sv, "open"sv};
constexpr std::array event_commands{"listen"sv, "unlisten"sv, "emit"sv};
constexpr std::array dialog_commands{"openDialog"sv, "saveDialog"sv, "messageDialog"sv,
                                     "askDialog"sv, "confirmDialog"sv};
constexpr std::array notification_commands{"notification"sv, "requestNotificationPermission"sv,
                                           "isNotificationPermissionGranted"sv};
constexpr std::array http_commands{"createClient"sv, "dropClient"sv, "httpRequest"sv};
constexpr std::array global_shortcut_commands{"register"sv, "registerAll"sv, "unregister"sv,
                                              "unregisterAll"sv, "isRegistered"sv};
constexpr std::array clipboard_commands{"writeText"sv, "readText"sv};

constexpr std::array modules{
    Module{"App", app_commands},
    Module{"Process", process_commands},
    Module{"Fs", fs_commands},
    Module{"Os", os_commands},
    Module{"Path", path_commands},
    Module{"Window", window_commands},
    Module{"Shell", shell_commands},
    Module{"Event", event_commands},
    Module{"Dialog", dialog_commands},
    Module{"Notification", notification_commands},
    Module{"Http", http_commands},
    Module{"GlobalShortcut", global_shortcut_commands},
    Module{"Clipboard", clipboard_commands},
};

constexpr std::array module_name_list = [] {
  std::array<std::string_view, modules.size()> names{};
  for (std::size_t i = 0; i < modules.size(); ++i) names[i] = modules[i].name;
  return names;
}();

// The operation types of Window `manage`. The developer-tools switch
// "__toggleDevtools" is left out of this build.
constexpr std::array window_operation_list{
    "scaleFactor"sv,       "innerPosition"sv,       "outerPosition"sv,
    "innerSize"sv,         "outerSize"sv,           "isFullscreen"sv,
    "isMinimized"sv,       "isMaximized"sv,         "isFocused"sv,
    "isDecorated"sv,       "isResizable"sv,         "isMaximizable"sv,
    "isMinimizable"sv,     "isClosable"sv,          "isVisible"sv,
    "title"sv,             "currentMonitor"sv,      "primaryMonitor"sv,
    "availableMonitors"sv, "theme"sv,               "center"sv,
    "requestUserAttention"sv, "setResizable"sv,     "setMaximizable"sv,
    "setMinimizable"sv,    "setClosable"sv,         "setTitle"sv,
    "maximize"sv,          "unmaximize"sv,          "toggleMaximize"sv,
    "minimize"sv,          "unminimize"sv,          "show"sv,
    "hide"sv,              "close"sv,               "setDecorations"sv,
    "setAlwaysOnTop"sv,    "setContentProtected"sv, "setSize"sv,
    "setMinSize"sv,        "setMaxSize"sv,          "setPosition"sv,
    "setFullscreen"sv,     "setFocus"sv,            "setIcon"sv,
    "setSkipTaskbar"sv,    "setCursorGrab"sv,       "setCursorVisible"sv,
    "setCursorIcon"sv,     "setCursorPosition"sv,   "setIgnoreCursorEvents"sv,
    "startDragging"sv,     "print"sv,               "__toggleMaximize"sv,
};
static_assert(window_operation_list.size() == 54);

bool contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

const Module* find_module(std::string_view name) {
  for (const Module& module : modules) {
    if (module.name == name) return &module;
  }
  return nullptr;
}

Result<void> decode_window_manage(const json& message, ModuleCommand& command) {
  auto data = object_field(message, "data", "message");
  if (!data) return data.error();
  const json& fields = **data;
  command.label = command.origin.window_label;
  if (auto label = fields.find("label"); label != fields.end() && !label->is_null()) {
    if (!label->is_string()) return invalid_type("label", "data", "a string");
    if (!label->get_ref<const std::string&>().empty()) command.label = label->get<std::string>();
  }
  auto operation = object_field(fields, "cmd", "data");
  if (!operation) return operation.error();
  auto type = string_field(**operation, "type", "cmd");
  if (!type) return type.error();
  if (*type == "__toggleDevtools") return Error{allowlist_refusal("devtools")};
  if (!contains(window_operation_list, *type)) return Error{allowlist_refusal("window")};
  command.operation = std::move(*type);
  if (auto payload = (*operation)->find("payload"); payload != (*operation)->end()) {
    command.payload = *payload;
  }
  return {};
}

}  // namespace

void ModuleTable::add(std::string module, std::string command, CommandHandler handler,
                      RunsInline runs_inline) {
  handlers_[{std::move(module), std::move(command)}] = Entry{std::move(handler), std::move(runs_inline), {}};
}

void ModuleTable::add_started(std::string module, std::string command, StartedHandler started) {
  handlers_[{std::move(module), std::move(command)}] = Entry{{}, {}, std::move(started)};
}

bool always_inline(const ModuleCommand&) { return true; }

const ModuleTable::Entry* ModuleTable::find(std::string_view module, std::string_view command) const {
  auto found = handlers_.find(std::pair{std::string(module), std::string(command)});
  return found == handlers_.end() ? nullptr : &found->second;
}

void add_constant_commands(ModuleTable& table) {
  table.add("Notification", "isNotificationPermissionGranted",
            [](const ModuleCommand&) -> CommandResult { return json(true); });
  table.add("Notification", "requestNotificationPermission",
            [](const ModuleCommand&) -> CommandResult { return json("granted"); });
}

std::span<const std::string_view> module_names() { return module_name_list; }

std::span<const std::string_view> module_commands(std::string_view module) {
  const Module* found = find_module(module);
  return found ? found->commands : std::span<const std::string_view>{};
}

std::span<const std::string_view> window_operations() { return window_operation_list; }

std::string allowlist_refusal(std::string_view feature) {
  return "'" + std::string(feature) + "' not in the allowlist";
}

Result<ModuleCommand> decode_module_command(std::string_view module, json arguments,
                                            const CommandOrigin& origin) {
  const Module* found = find_module(module);
  if (!found) {
    return Error{"The `" + std::string(module) +
                 "` module is not enabled. You must enable one of its APIs in the allowlist."};
  }
  ModuleCommand command;
  command.module = found->name;
  command.origin = origin;
  auto message = object_field(arguments, "message", "arguments");
  if (!message) return message.error();
  auto name = string_field(**message, "cmd", "message");
  if (!name) return name.error();
  if (!contains(found->commands, *name)) {
    if (found->name == "Window") return Error{allowlist_refusal("window")};
    return Error{"unknown command `" + *name + "` of the `" + command.module + "` module"};
  }
  command.name = std::move(*name);
  command.message = std::move(*arguments.find("message"));
  if (command.module == "Window" && command.name == "manage") {
    if (auto decoded = decode_window_manage(command.message, command); !decoded) {
      return decoded.error();
    }
  }
  return command;
}

void ModuleDispatcher::start(const StartedHandler& started, const ModuleCommand& command, Reply reply) {
  // A handler may answer and then throw, or answer twice: the page hears
  // the first answer alone.
  auto answered = std::make_shared<std::atomic<bool>>(false);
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
  Result<ModuleCommand> command = Error{"the command could not be decoded"};
  try {
    command = decode_module_command(module, std::move(arguments), origin);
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
          if (!handler || !*handler) return Error{"not implemented"};
          return (*handler)(decoded);
        },
        answer);
  };
  if (found && found->runs_inline && found->runs_inline(*command)) {
    run(&found->handler, *command, reply);
    return;
  }
  CommandHandler handler = found ? found->handler : CommandHandler{};
  spawn_([run, handler = std::move(handler), decoded = std::move(*command), reply = std::move(reply)] {
    run(&handler, decoded, reply);
  });
}

}  // namespace ulmix
