/*
 * Exposes path arithmetic from path_text, and the lookup of named user folders, as bridge
 * commands. The two templates wrap a function in a handler that first reads a `path` string or a
 * `paths` list from the message. on_path converts the function's result to JSON itself, while
 * on_paths leaves the result's shape to the function. resolvePath and basename read two fields
 * each, so they are written out in full.
 */
#include "framework/commands/path_commands.h"

#include <filesystem>
#include <system_error>

#include "core/bridge/command_fields.h"
#include "core/config/context.h"
#include "core/util/path_text.h"
#include "core/config/user_folders.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;

// One path argument in, one answer out.
template <typename Answer>
CommandHandler on_path(Answer answer) {
  // A missing or non-string path fails before the wrapped function runs.
  return [answer](const ModuleCommand& command) -> CommandResult {
    auto path = string_field(command.message, "path", "message");
    if (!path) return path.error();
    return json(answer(*path));
  };
}

template <typename Answer>
CommandHandler on_paths(Answer answer) {
  return [answer](const ModuleCommand& command) -> CommandResult {
    auto paths = string_list_field(command.message, "paths", "message");
    if (!paths) return paths.error();
    return answer(*paths);
  };
}

}  // namespace

void add_path_commands(ModuleTable& table, const AppHandle& app) {
  const std::string app_identifier = app.context().config.app_identifier;
  table.add("Path", "resolvePath", [app_identifier](const ModuleCommand& command) -> CommandResult {
    auto path = string_field(command.message, "path", "message");
    if (!path) return path.error();
    auto directory = string_field(command.message, "directory", "message");
    if (!directory) return directory.error();
    const Environment environment = process_environment();
    auto folder = user_folder(*directory, app_identifier, environment, read_user_dirs(environment));
    if (!folder) return folder.error();
    // The folder is looked up before the absolute check, so an unknown directory name is reported
    // first. A path such as "/etc" is then refused rather than joined.
    if (path_text::is_absolute(*path)) {
      return Error{"the path `" + *path + "` is absolute; it must be relative to the folder"};
    }
    return json(path_text::join({*folder, *path}));
  });
  table.add("Path", "resolve", on_paths([](const std::vector<std::string>& paths) -> CommandResult {
    std::error_code failed;
    // The error_code overload turns an unknown current folder into an error instead of an
    // exception.
    const std::filesystem::path cwd = std::filesystem::current_path(failed);
    if (failed) return Error{"the current folder is unknown: " + failed.message()};
    return json(path_text::resolve(paths, cwd.string()));
  }));
  table.add("Path", "join", on_paths([](const std::vector<std::string>& paths) -> CommandResult {
    return json(path_text::join(paths));
  }));
  table.add("Path", "normalize", on_path([](const std::string& path) { return path_text::normalize(path); }));
  table.add("Path", "dirname", on_path([](const std::string& path) { return path_text::dirname(path); }));
  table.add("Path", "isAbsolute", on_path([](const std::string& path) { return path_text::is_absolute(path); }));
  table.add("Path", "extname", on_path([](const std::string& path) {
    auto extension = path_text::extname(path);
    return extension ? json(*extension) : json(nullptr);
  }));
  table.add("Path", "basename", [](const ModuleCommand& command) -> CommandResult {
    auto path = string_field(command.message, "path", "message");
    if (!path) return path.error();
    auto suffix = optional_string_field(command.message, "ext", "message");
    if (!suffix) return suffix.error();
    // A missing ext is passed on as an empty suffix.
    return json(path_text::basename(*path, suffix->value_or("")));
  });
}

}  // namespace ulmix::framework
