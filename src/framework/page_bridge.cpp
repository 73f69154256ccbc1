/*
 * Forwards each runtime call to the application's bridge when one is set; without one, calls do
 * nothing and documents get no scripts.
 */
#include "framework/page_bridge.h"

namespace ulmix::framework {

std::vector<std::string> PageBridge::document_start_scripts(const Window& window) const {
  // A window made before a bridge is set starts its documents with no bridge scripts.
  if (!bridge_) return {};
  return bridge_->document_start_scripts(window);
}

// The texts are passed on by move; with no bridge the posted text is dropped.
void PageBridge::receive(const Window& window, std::string text, std::string document_url) const {
  if (bridge_) bridge_->receive(window, std::move(text), std::move(document_url));
}

void PageBridge::deliver_event(const Window& window, std::string_view event,
                               const nlohmann::ordered_json& payload) const {
  if (bridge_) bridge_->deliver_event(window, event, payload);
}

void PageBridge::window_created(const Window& window) const {
  if (bridge_) bridge_->window_created(window);
}

void PageBridge::window_destroyed(const std::string& label) const {
  if (bridge_) bridge_->window_destroyed(label);
}

}  // namespace ulmix::framework
