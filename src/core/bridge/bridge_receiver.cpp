/*
 * Takes each text a document posts and either drops it, answers it or routes it. receive wraps
 * handle so that any exception becomes a diagnostics line. handle drops mouse texts, parses the
 * record, checks the invoke key and the sender's origin, then tries modules, plug-ins, application
 * commands and finally "not implemented". Wrong-key lines pass through a rate limiter that
 * persists across calls.
 */
#include "core/bridge/bridge_receiver.h"

#include <exception>
#include <string>

namespace ulmix {

bool is_mouse_text(std::string_view text) {
  return text == "__WEBVIEW_LEFT_MOUSE_DOWN__" || text == "__WEBVIEW_MOUSE_MOVE__";
}

void BridgeReceiver::receive(const BridgeMessage& message, const ScriptSink& reply_to) const {
  // The receiver runs inside the web view's callback on the event loop: a
  // failure while handling one record drops that record, never the host.
  try {
    handle(message, reply_to);
  } catch (const std::exception& failure) {
    drop(std::string("dropped a bridge record: ") + failure.what() + "\n");
  } catch (...) {
    drop("dropped a bridge record\n");
  }
}

void BridgeReceiver::drop(const std::string& line) const noexcept {
  // The sink may itself throw, and since drop is noexcept, anything escaping it would terminate
  // the program.
  try {
    parts_.diagnostics(line);
  } catch (...) {
    // Nowhere left to report to.
  }
}

void BridgeReceiver::handle(const BridgeMessage& message, const ScriptSink& reply_to) const {
  if (is_mouse_text(message.text)) return;

  auto parsed = parse_command_record(message.text);
  if (!parsed) {
    // No callback ids are known for an unparsed record, so the error goes to the page's console.
    reply_to(console_error_script(parsed.error().message));
    return;
  }
  CommandRecord& record = *parsed;

  if (!record.invoke_key) {
    parts_.diagnostics("received ipc message without a __VELMO_INVOKE_KEY__\n");
    return;
  }
  if (!record.invoke_key->is_string() ||
      !parts_.key->matches(record.invoke_key->get_ref<const std::string&>())) {
    auto held_back = wrong_key_lines_.admit(parts_.clock());
    // A record held back by the limiter is dropped silently. Otherwise, the count reports how many
    // lines were suppressed before this one.
    if (!held_back) return;
    // The received value is written as a JSON text so that it stays on one
    // line whatever the page put into it.
    std::string line = "received ipc message with a __VELMO_INVOKE_KEY__ that does not match: " +
                       json_text(*record.invoke_key);
    if (*held_back > 0) {
      line += " (and " + std::to_string(*held_back) + " more since the last such line, not written)";
    }
    parts_.diagnostics(line + "\n");
    return;
  }

  // The origin is checked first, but "__initialized" is dropped without a reply whatever the
  // origin.
  bool own_origin = parts_.is_application_origin(message.document_url);
  if (record.cmd == "__initialized") return;

  Responder respond(record.callback, record.error, reply_to);
  CommandOrigin origin{std::string(message.window_label), std::string(message.document_url)};
  if (!own_origin) {
    respond(CommandResult(Error{"Scope not defined for window `" + origin.window_label +
                                "` and URL `" + origin.document_url + "`."}));
    return;
  }
  // A record that was read only after repair is answered with its parse error through its own
  // callbacks.
  if (record.unreadable) {
    respond(CommandResult(Error{*record.unreadable}));
    return;
  }
  if (record.module) {
    parts_.modules->dispatch(*record.module, std::move(record.arguments), origin, respond);
    return;
  }
  constexpr std::string_view plugin_prefix = "plugin:";
  if (std::string_view cmd = record.cmd; cmd.starts_with(plugin_prefix)) {
    cmd.remove_prefix(plugin_prefix.size());
    auto bar = cmd.find('|');
    std::string_view name = cmd.substr(0, bar);
    // "plugin:fs|read" gives name "fs" and command "read"; "plugin:fs" gives an empty command.
    std::string_view command = bar == std::string_view::npos ? std::string_view{} : cmd.substr(bar + 1);
    // An unset route counts as no plug-in found.
    if (!parts_.plugins || !parts_.plugins(name, command, record, respond)) {
      respond(CommandResult(Error{"plugin " + std::string(name) + " not found"}));
    }
    return;
  }
  if (parts_.application) {
    parts_.application(record, origin, respond);
    return;
  }
  respond(CommandResult(Error{"not implemented"}));
}

}  // namespace ulmix
