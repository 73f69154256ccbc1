/*
 * Provides the bridge's Event commands. listen and unlisten check the event name and fields, then,
 * on the loop thread, ask the bridge to add or drop a listener in the sending window's document.
 * listen answers with a fresh id, which the page later passes back to unlisten as eventId. emit
 * sends a payload either to one named window or to every window and the host's own listeners.
 */
#include "framework/commands/event_commands.h"

#include <atomic>
#include <cctype>

#include "core/bridge/command_fields.h"
#include "framework/commands/command_window.h"
#include "framework/app.h"
#include "framework/bridge.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;

// One counter for the whole process; the atomic increment gives each listen call its own id,
// starting at 1.
std::atomic<std::uint64_t> next_listener_id{1};

// Event names are alphanumeric with "-", "/", ":" and "_", as the host's
// own ("velmo://update").
Result<std::string> event_name(const json& message) {
  auto event = string_field(message, "event", "message");
  if (!event) return event.error();
  bool valid = !event->empty();
  for (char c : *event) {
    // The cast keeps isalnum from receiving a negative char value.
    valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_');
  }
  if (!valid) {
    return Error{"Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."};
  }
  return event;
}

// The page's listeners live in the document of the sending window.
CommandResult with_sender(const AppHandle& app, const ModuleCommand& command,
                          std::function<void(Bridge&, const Window&)> change, json answer) {
  auto window = find_command_window(app, command.origin.window_label);
  if (!window) return window.error();
  // invoke_sync runs the change on the loop thread, where every Bridge call must happen. Because
  // it waits, the captured references to change and answer stay valid. Without a bridge, no
  // listener is added but the answer is still returned.
  return app.loop().invoke_sync([&app, window = *window, &change, &answer]() -> CommandResult {
    if (Bridge* bridge = app.bridge()) change(*bridge, window);
    return answer;
  });
}

CommandResult listen(const AppHandle& app, const ModuleCommand& command) {
  auto event = event_name(command.message);
  if (!event) return event.error();
  auto handler = u32_field(command.message, "handler", "message");
  if (!handler) return handler.error();
  if (auto label = optional_string_field(command.message, "windowLabel", "message"); !label) return label.error();
  // The id is drawn before the sender is looked up, so a failed lookup still uses up a number.
  std::uint64_t id = next_listener_id++;
  return with_sender(app, command, [&](Bridge& bridge, const Window& window) {
    bridge.add_page_listener(window, *event, id, *handler);
  }, json(id));
}

CommandResult unlisten(const AppHandle& app, const ModuleCommand& command) {
  auto event = event_name(command.message);
  if (!event) return event.error();
  auto id = u64_field(command.message, "eventId", "message");
  if (!id) return id.error();
  return with_sender(app, command, [&](Bridge& bridge, const Window& window) {
    bridge.remove_page_listener(window, *event, *id);
  }, json(nullptr));
}

// To one window when the page names one; else to every window and to the
// host's own listeners.
CommandResult emit(const AppHandle& app, const ModuleCommand& command) {
  auto event = event_name(command.message);
  if (!event) return event.error();
  auto label = optional_string_field(command.message, "windowLabel", "message");
  if (!label) return label.error();
  // A missing payload is sent as null.
  json payload = command.message.value("payload", json(nullptr));
  if (*label) {
    auto window = find_command_window(app, **label);
    if (!window) return window.error();
    app.emit_to(*window, *event, payload);
  } else {
    app.emit(*event, payload);
  }
  return json(nullptr);
}

}  // namespace

void add_event_commands(ModuleTable& table, const AppHandle& app) {
  table.add("Event", "listen", [app](const ModuleCommand& command) { return listen(app, command); });
  table.add("Event", "unlisten", [app](const ModuleCommand& command) { return unlisten(app, command); });
  table.add("Event", "emit", [app](const ModuleCommand& command) { return emit(app, command); });
}

}  // namespace ulmix::framework
