/*
 * Collects the parts of an application before run. Each setter returns *this so calls chain.
 * plugin, on_tray_event and on_window_event append, so several may be given. tray, setup, bridge,
 * platform and network replace any earlier value.
 */
#include "framework/builder.h"

#include "framework/modules.h"

namespace ulmix::framework {

Result<Builder> Builder::create_default() {
  // If the random source fails, no builder is made and its error is returned instead.
  auto key = ulmix::InvokeKey::draw();
  if (!key) return key.error();
  return Builder(std::move(*key));
}

Builder::Builder(ulmix::InvokeKey key)
    : invoke_key_(std::move(key)), platform_loader_(load_platform_module), network_loader_(load_network_module) {}

Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;
Builder::~Builder() = default;

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::tray(TrayDescription description) {
  tray_ = std::move(description);
  return *this;
}

Builder& Builder::on_tray_event(TrayEventHandler handler) {
  tray_handlers_.push_back(std::move(handler));
  return *this;
}

Builder& Builder::on_window_event(WindowEventHandler handler) {
  window_handlers_.push_back(std::move(handler));
  return *this;
}

Builder& Builder::setup(SetupRoutine routine) {
  setup_ = std::move(routine);
  return *this;
}

Builder& Builder::bridge(BridgeFactory factory) {
  bridge_ = std::move(factory);
  return *this;
}

Builder& Builder::platform(PlatformLoader loader) {
  platform_loader_ = std::move(loader);
  return *this;
}

Builder& Builder::network(NetworkLoader loader) {
  network_loader_ = std::move(loader);
  return *this;
}

}  // namespace ulmix::framework
