// Windows made from records, as run and the application handle ask for them.

#include "core/config/context.h"
#include "core/config/host_config.h"
#include "framework/runtime.h"
#include "framework/window_description.h"

namespace ulmix::framework {

RgbaImageView icon_view(const IconPixels& pixels) {
  const RgbaImageView view{static_cast<std::uint32_t>(icon_side), static_cast<std::uint32_t>(icon_side), pixels};
  return check_picture(view) ? view : RgbaImageView{};
}

Result<Window> Runtime::create_window(const WindowSettings& settings) {
  auto make = [this, settings](const Desktop& desktop) -> Result<Window> {
    // The window is not there yet to say its scale; the desktop's first
    // monitor speaks for it.
    auto monitor = desktop.windows.primary_monitor();
    auto window = resolve_window(settings, context_->config.distribution_location, icon_view(context_->window_icon),
                                 monitor ? monitor->scale_factor : 1);
    if (!window) return window.error();
    return create_window_now(std::move(*window));
  };
  return loop_.invoke_sync(make);
}

Result<Window> AppHandle::create_window(std::string label, std::string page) const {
  WindowSettings settings;  // the framework's default attributes
  settings.label = std::move(label);
  settings.url = parse_location(page);
  return runtime_->create_window(settings);
}

Result<Window> AppHandle::create_window(const WindowSettings& settings) const {
  return runtime_->create_window(settings);
}

}  // namespace ulmix::framework
