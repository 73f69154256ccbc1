#pragma once
// What the framework asks of the script bridge (bridge_host.h makes one);
// without one, documents get no scripts, posted texts are dropped and page
// events go nowhere.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bridge/invoke_key.h"
#include "framework/window.h"

namespace ulmix::framework {

class AppHandle;

// Every call on the event-loop thread.
class Bridge {
 public:
  virtual ~Bridge() = default;
  // The scripts for the start of every document of `window`, in order.
  virtual std::vector<std::string> document_start_scripts(const Window& window) = 0;
  // A text posted by a document of `window`, with that document's address.
  virtual void receive(const Window& window, std::string text, std::string document_url) = 0;
  // Deliver a page event ("velmo://close-requested" and the like) to the
  // current document of `window`.
  virtual void deliver_event(const Window& window, std::string_view event,
                             const nlohmann::ordered_json& payload) = 0;
  // The current document of `window` hears `event` through its callback
  // `handler` under `id` (the Event commands), or no longer hears it.
  virtual void add_page_listener(const Window&, std::string_view /*event*/, std::uint64_t /*id*/,
                                 std::uint32_t /*handler*/) {}
  virtual void remove_page_listener(const Window&, std::string_view /*event*/, std::uint64_t /*id*/) {}
  // The window table changed (window metadata of the other windows).
  virtual void window_created(const Window&) {}
  virtual void window_destroyed(const std::string& /*label*/) {}
};

// Made once per run, after the plug-ins' list is known and before any window.
using BridgeFactory =
    std::function<std::unique_ptr<Bridge>(const AppHandle& app, const ulmix::InvokeKey& key)>;

}  // namespace ulmix::framework
