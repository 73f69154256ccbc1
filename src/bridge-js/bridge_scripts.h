#pragma once
// The scripts every document of a window runs at its start, with this run's
// values filled in, and the scripts the host evaluates later to update them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bridge/invoke_key.h"

namespace ulmix {

// The names of the event-delivery function and of the listeners' object on
// `window`: UUIDs drawn for the run, so that no page knows them in advance.
// The listeners' object maps an event name to an array of {id, handler}
// entries, `handler` being a callback id made with transformCallback.
struct BridgeNames {
  std::string event_delivery;
  std::string event_listeners;

  // From the system's random source; the process ends when it fails, which
  // it does not once the invoke key has been drawn.
  static BridgeNames draw();
};

struct DocumentScriptValues {
  const InvokeKey* key = nullptr;
  const BridgeNames* names = nullptr;
  std::vector<std::string> window_labels;  // the labels when the window is made
  std::string current_label;
  bool freeze_object_prototype = false;
  std::vector<std::string> plugin_scripts;
};

// In the order the document runs them, after the web view's own channel
// script (which defines window.ipc): post-message, metadata, main and each
// plug-in's script.
std::vector<std::string> document_start_scripts(const DocumentScriptValues& values);

// Assigns a new label list to the metadata of the document a window shows.
std::string window_labels_script(const std::vector<std::string>& labels);

// Delivers the event `event` of window `window_label` to the page's
// listeners; the payload's members keep their order.
std::string event_script(const BridgeNames& names, std::string_view event,
                         std::string_view window_label, const nlohmann::ordered_json& payload);

// The page's listeners of `event` get, or lose, the entry {id, handler}.
std::string listen_script(const BridgeNames& names, std::string_view event, std::uint64_t id,
                          std::uint32_t handler);
std::string unlisten_script(const BridgeNames& names, std::string_view event, std::uint64_t id);

}  // namespace ulmix
