#pragma once
// The script bridge the runtime talks to, when the application has one:
// without it documents get no scripts, posted texts are dropped and page
// events go nowhere. Loop thread.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/bridge.h"
#include "framework/window.h"

namespace ulmix::framework {

class PageBridge {
 public:
  void set(std::unique_ptr<Bridge> bridge) { bridge_ = std::move(bridge); }
  // None without a bridge.
  Bridge* get() const { return bridge_.get(); }

  std::vector<std::string> document_start_scripts(const Window& window) const;
  void receive(const Window& window, std::string text, std::string document_url) const;
  void deliver_event(const Window& window, std::string_view event, const nlohmann::ordered_json& payload) const;
  void window_created(const Window& window) const;
  void window_destroyed(const std::string& label) const;

 private:
  std::unique_ptr<Bridge> bridge_;
};

}  // namespace ulmix::framework
