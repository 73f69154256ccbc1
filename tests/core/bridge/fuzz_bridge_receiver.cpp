// libFuzzer target: arbitrary bytes as one text a page posts through
// window.ipc.postMessage, received as from the application's own page or
// from another origin (the first byte says which). Every "@K" in the text
// becomes the invoke key, so that records also reach the commands. Nothing
// may crash or throw out of the receiver; a text that cannot be read as a
// record gets exactly the console error of a JSON error; any other gets at
// most one answer, and no record is dropped for an exception.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/bridge_receiver.h"
#include "core/bridge/bridge_record.h"
#include "core/config/window_settings.h"

namespace {

using namespace ulmix;
using nlohmann::json;

const InvokeKey& key() {
  static const InvokeKey fixed(std::array<std::uint8_t, InvokeKey::byte_count>{0x86, 0x4F, 0xD2, 0x6F});
  return fixed;
}

ModuleTable commands() {
  ModuleTable table;
  table.add("Notification", "isNotificationPermissionGranted",
            [](const ModuleCommand&) -> CommandResult { return json(true); });
  // Answers with what it was given, so that every value is written back.
  table.add("Window", "manage", [](const ModuleCommand& command) -> CommandResult {
    return json{{"label", command.label}, {"payload", command.payload}};
  });
  table.add_operations("Window", "manage", {"innerSize", "setTitle", "show"});
  table.add("Window", "createWebview", [](const ModuleCommand& command) -> CommandResult {
    auto settings = read_window_settings(command.message.value("options", json::object()));
    if (!settings) return settings.error();
    return json(settings->label);
  });
  return table;
}

std::string with_key(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "@K") {
      result += key().script_text();
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const ModuleDispatcher dispatcher(commands(), [](std::function<void()> task) { task(); });
  std::string diagnostics;
  BridgeReceiver receiver({
      .key = &key(),
      .is_application_origin = [](std::string_view url) { return url.starts_with("http://localhost:5000/"); },
      .modules = &dispatcher,
      .plugins = [](std::string_view name, std::string_view, const CommandRecord&,
                    const Responder&) { return name == "localhost"; },
      .application = {},
      .diagnostics = [&](std::string_view line) { diagnostics += line; },
  });
  const std::string text = with_key(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  const std::string_view url = data[0] % 2 ? "http://localhost:5000/index.html" : "https://example.com/";
  std::vector<std::string> scripts;
  receiver.receive({text, url, "main"}, [&](std::string script) { scripts.push_back(std::move(script)); });

  if (diagnostics.find("dropped a bridge record") != std::string::npos) __builtin_trap();
  if (scripts.size() > 1) __builtin_trap();
  auto record = parse_command_record(text);
  if (!record && !is_mouse_text(text)) {
    if (scripts.size() != 1 || scripts[0] != console_error_script(record.error().message)) __builtin_trap();
    if (!record.error().message.starts_with("JSON error: ")) __builtin_trap();
  }
  return 0;
}
