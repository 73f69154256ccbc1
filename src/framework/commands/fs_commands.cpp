#include "framework/commands/fs_commands.h"

#include <array>
#include <string_view>

#include "core/bridge/command_fields.h"

namespace ulmix::framework {
namespace {

using namespace std::string_view_literals;

struct FsCommand {
  std::string_view name;
  std::array<std::string_view, 2> paths;  // the path fields, the unused one empty
  bool takes_contents = false;
};

constexpr std::array fs_commands{
    FsCommand{"readFile", {"path"sv, ""sv}},       FsCommand{"readTextFile", {"path"sv, ""sv}},
    FsCommand{"writeFile", {"path"sv, ""sv}, true}, FsCommand{"readDir", {"path"sv, ""sv}},
    FsCommand{"copyFile", {"source"sv, "destination"sv}}, FsCommand{"createDir", {"path"sv, ""sv}},
    FsCommand{"removeDir", {"path"sv, ""sv}},      FsCommand{"removeFile", {"path"sv, ""sv}},
    FsCommand{"renameFile", {"oldPath"sv, "newPath"sv}}, FsCommand{"exists", {"path"sv, ""sv}},
};

// The file scope of this build is empty and no path pattern is understood,
// so no path is ever reached: the first path of a command is the one refused.
CommandResult refuse(const FsCommand& command, const nlohmann::json& message) {
  std::vector<std::string> paths;
  for (std::string_view field : command.paths) {
    if (field.empty()) continue;
    auto path = string_field(message, field, "message");
    if (!path) return path.error();
    paths.push_back(std::move(*path));
  }
  if (command.takes_contents && !message.contains("contents")) {
    return missing_field("contents", "message");
  }
  return Error{"path not allowed on the configured scope: " + paths.front()};
}

}  // namespace

void add_fs_commands(ModuleTable& table, const AppHandle& /*app*/) {
  for (const FsCommand& command : fs_commands) {
    table.add("Fs", std::string(command.name),
              [&command](const ModuleCommand& decoded) { return refuse(command, decoded.message); });
  }
}

}  // namespace ulmix::framework
