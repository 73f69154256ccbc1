#include "framework/commands/clipboard_commands.h"

#include <optional>

#include "core/bridge/command_fields.h"
#include "framework/loop_answer.h"
#include "framework/platform.h"

namespace ulmix::framework {

void add_clipboard_commands(ModuleTable& table, const AppHandle& app) {
  using nlohmann::json;
  table.add("Clipboard", "writeText", [app](const ModuleCommand& command) -> CommandResult {
    auto text = string_field(command.message, "data", "message");
    if (!text) return text.error();
    auto written = await_loop_answer<std::optional<Error>>(
        app, [app, text = *text](std::function<void(std::optional<Error>)> answer) {
          auto done = app.platform().write_clipboard_text(text);
          answer(done ? std::nullopt : std::optional<Error>(done.error()));
        });
    if (!written) return written.error();
    if (*written) return **written;
    return json(nullptr);
  });
  table.add("Clipboard", "readText", [app](const ModuleCommand&) -> CommandResult {
    auto text = await_loop_answer<std::optional<std::string>>(
        app, [app](std::function<void(std::optional<std::string>)> answer) {
          app.platform().read_clipboard_text(std::move(answer));
        });
    if (!text) return text.error();
    return *text ? json(**text) : json(nullptr);
  });
}

}  // namespace ulmix::framework
