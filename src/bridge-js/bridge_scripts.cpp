/*
 * Builds the scripts a window's documents run at start and the later scripts that update their
 * label list and event listeners. Start-up scripts come from three texts linked into the binary,
 * each copied and given this run's values by replacing placeholders that must appear exactly once.
 * Later scripts are built by joining text around JSON-encoded values. The event-delivery function
 * and the listeners' object are reached through names drawn by BridgeNames::draw, so the document
 * and the later scripts must be given the same BridgeNames.
 */
#include "bridge-js/bridge_scripts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "core/util/fatal.h"
#include "core/util/random_bytes.h"
#include "core/util/utf8.h"

namespace ulmix {
// The scripts' texts, embedded by the build (CMakeLists.txt beside this).
extern "C" const char ulmix_script_post_message_begin[], ulmix_script_post_message_end[];
extern "C" const char ulmix_script_metadata_begin[], ulmix_script_metadata_end[];
extern "C" const char ulmix_script_main_begin[], ulmix_script_main_end[];

namespace {

// The build places each text between a begin and an end symbol; the text's length is the distance
// between them, and it has no terminating NUL of its own.
std::string_view embedded_text(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}
std::string_view post_message_js() { return embedded_text(ulmix_script_post_message_begin, ulmix_script_post_message_end); }
std::string_view metadata_js() { return embedded_text(ulmix_script_metadata_begin, ulmix_script_metadata_end); }
std::string_view main_js() { return embedded_text(ulmix_script_main_begin, ulmix_script_main_end); }

using nlohmann::json;

// Draws a random version-4 UUID as lowercase hex text.
std::string random_uuid() {
  std::array<std::uint8_t, 16> bytes{};
  // A failed draw ends the process, so a name is never made from unfilled bytes.
  if (!fill_random(bytes)) fatal("failed to draw the bridge's event names");
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // variant 1
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A dash goes before bytes 4, 6, 8 and 10, giving 8-4-4-4-12 groups: 32 hex digits and 4
    // dashes, 36 characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

// Replaces the one placeholder `name` of `script` with `value`. The scripts
// are ours, so a placeholder that is missing or doubled is a build fault.
void fill(std::string& script, std::string_view name, std::string_view value) {
  // The second search starts past the first match, so one placeholder passes and two copies of it
  // end the process, as does none.
  auto at = script.find(name);
  if (at == std::string::npos || script.find(name, at + name.size()) != std::string::npos) {
    fatal("bridge script placeholder is missing or doubled", name);
  }
  script.replace(at, name.size(), value);
}

std::string labels_literal(const std::vector<std::string>& labels) {
  return json(labels).dump(-1, ' ', true, json::error_handler_t::replace);
}

}  // namespace

// The two names are drawn separately.
BridgeNames BridgeNames::draw() {
  return BridgeNames{random_uuid(), random_uuid()};
}

// values.key and values.names are dereferenced without a check, so both must be set; their null
// defaults would crash here.
std::vector<std::string> document_start_scripts(const DocumentScriptValues& values) {
  std::vector<std::string> labels = values.window_labels;
  // The current label is added when absent so that the metadata always lists the window itself.
  // Duplicates already in window_labels are kept.
  if (std::find(labels.begin(), labels.end(), values.current_label) == labels.end()) {
    labels.push_back(values.current_label);
  }
  std::string metadata(metadata_js());
  fill(metadata, "__ULMIX_WINDOW_LABELS__", labels_literal(labels));
  fill(metadata, "__ULMIX_CURRENT_LABEL__", javascript_string_literal(values.current_label));

  std::string main(main_js());
  fill(main, "__ULMIX_FREEZE_OBJECT_PROTOTYPE__", values.freeze_object_prototype ? "true" : "false");
  fill(main, "__ULMIX_INVOKE_KEY__", javascript_string_literal(values.key->script_text()));
  fill(main, "__ULMIX_EVENT_LISTENERS__", javascript_string_literal(values.names->event_listeners));
  fill(main, "__ULMIX_EVENT_DELIVERY__", javascript_string_literal(values.names->event_delivery));

  // This order is the order the document runs them, so the post-message script runs before
  // metadata and main.
  std::vector<std::string> scripts{std::string(post_message_js()), std::move(metadata), std::move(main)};
  for (const std::string& plugin : values.plugin_scripts) {
    // Each plug-in runs inside its own function, so its top-level var and function declarations do
    // not become globals.
    scripts.push_back("(function () { " + plugin + " })();");
  }
  return scripts;
}

std::string window_labels_script(const std::vector<std::string>& labels) {
  // Does nothing on a page whose metadata object is missing. Each label becomes an object, so
  // ["main"] is stored as [{label: "main"}].
  return "if (window.__VELMO_METADATA__) window.__VELMO_METADATA__.__windows = " +
         labels_literal(labels) + ".map(function (label) { return { label: label }; });";
}

std::string event_script(const BridgeNames& names, std::string_view event,
                         std::string_view window_label, const nlohmann::ordered_json& payload) {
  // An ordered_json object keeps the keys in this order (event, payload, windowLabel) and keeps
  // the payload's own member order.
  nlohmann::ordered_json detail{{"event", event}, {"payload", payload}, {"windowLabel", window_label}};
  std::string function = javascript_string_literal(names.event_delivery);
  // The call is guarded, so a page without the delivery function ignores the event and raises no
  // error.
  return "if (window[" + function + "]) window[" + function + "](" +
         detail.dump(-1, ' ', true, json::error_handler_t::replace) + ");";
}

}  // namespace ulmix

namespace ulmix {

std::string listen_script(const BridgeNames& names, std::string_view event, std::uint64_t id,
                          std::uint32_t handler) {
  std::string listeners = javascript_string_literal(names.event_listeners);
  // Dumping the event name as JSON gives a quoted and escaped string literal, so any event name
  // ends up as a property key and never as code.
  std::string name = json(event).dump(-1, ' ', true, json::error_handler_t::replace);
  // The event's array is created on first use. Entries are only appended, so listening twice with
  // the same id adds two entries.
  return "(function () { var listeners = window[" + listeners + "]; if (!listeners) return;"
         " (listeners[" + name + "] = listeners[" + name + "] || []).push({ id: " +
         std::to_string(id) + ", handler: " + std::to_string(handler) + " }); })();";
}

std::string unlisten_script(const BridgeNames& names, std::string_view event, std::uint64_t id) {
  std::string listeners = javascript_string_literal(names.event_listeners);
  std::string name = json(event).dump(-1, ' ', true, json::error_handler_t::replace);
  // The filter drops every entry with this id, including duplicates, and leaves the other entries
  // in their order.
  return "(function () { var listeners = window[" + listeners + "]; if (!listeners || !listeners[" +
         name + "]) return; listeners[" + name + "] = listeners[" + name +
         "].filter(function (entry) { return entry.id !== " + std::to_string(id) + "; }); })();";
}

}  // namespace ulmix
