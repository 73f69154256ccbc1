#include "framework/commands/clipboard_commands.h"

#include <optional>

#include "core/bridge/command_fields.h"
#include "framework/app.h"
#include "framework/platform/clipboard.h"

namespace ulmix::framework {

void add_clipboard_commands(ModuleTable& table, const AppHandle& app) {
  using nlohmann::json;
  table.add("Clipboard", "writeText", [app](const ModuleCommand& command) -> CommandResult {
    auto text = string_field(command.message, "data", "message");
    if (!text) return text.error();
    auto written = app.loop().invoke_sync(
        [text = *text](const Desktop& desktop) { return desktop.clipboard.write_clipboard_text(text); });
    if (!written) return written.error();
    return json(nullptr);
  });
  // The clipboard's owner may be another program, which answers when it
  // answers: started on the loop thread, answered from the loop's callback.
  table.add_started("Clipboard", "readText", [app](const ModuleCommand&, CommandAnswer answer) {
    (void)app.loop().invoke([answer](const Desktop& desktop) {
      desktop.clipboard.read_clipboard_text([answer](std::optional<std::string> text) {
        answer(text ? json(*text) : json(nullptr));
      });
    });
  });
}

}  // namespace ulmix::framework
