#include "framework/window_description.h"

#include <variant>

namespace ulmix::framework {
namespace {

// A size or position of the record within what the window system can hold.
template <typename Value>
Result<std::optional<Value>> bounded(const std::optional<Value>& value, Result<Value> (*bound)(Value, double),
                                     double scale_factor) {
  if (!value) return std::optional<Value>{};
  auto within = bound(*value, scale_factor);
  if (!within) return within.error();
  return std::optional<Value>(*within);
}

}  // namespace

Result<std::string> resolve_page(const Location& page, const Location& base) {
  if (const auto* url = std::get_if<Url>(&page)) return url->serialize();
  const auto& path = std::get<PagePath>(page).text;
  const auto* base_url = std::get_if<Url>(&base);
  // Pages from a folder of the build would need an origin of the framework's
  // own; this host always gives its loopback base URL.
  if (!base_url) return Error{"no base URL to open the page " + path + " from"};
  if (path == "index.html") return base_url->serialize();
  auto resolved = base_url->resolve(path);
  if (!resolved) return resolved.error();
  return resolved->serialize();
}

Result<ResolvedWindow> resolve_window(const WindowSettings& settings, const Location& base, RgbaImageView icon,
                                      double scale_factor) {
  auto url = resolve_page(settings.url, base);
  if (!url) return url.error();
  ResolvedWindow window;
  window.label = settings.label;
  window.url = std::move(*url);
  NativeWindowAttributes& attributes = window.attributes;
  // The attributes the backend applies as the record gives them.
  static_cast<WindowAttributes&>(attributes) = settings;
  auto size = bounded_window_size({settings.width, settings.height}, scale_factor);
  if (!size) return size.error();
  attributes.size = *size;
  auto min_size = bounded(settings.min_size(), bounded_window_size, scale_factor);
  if (!min_size) return min_size.error();
  attributes.min_size = *min_size;
  auto max_size = bounded(settings.max_size(), bounded_window_size, scale_factor);
  if (!max_size) return max_size.error();
  attributes.max_size = *max_size;
  auto position = bounded(settings.position(), bounded_window_position, scale_factor);
  if (!position) return position.error();
  attributes.position = *position;
  attributes.icon = icon;
  window.user_agent = settings.user_agent;
  window.browser_args = settings.browser_args();
  window.file_drop_enabled = settings.file_drop_enabled;
  window.accept_first_mouse = settings.accept_first_mouse;
  return window;
}

}  // namespace ulmix::framework
