/*
 * Reads monitor geometry from GDK. describe_monitor, primary_monitor and all_monitors report it in
 * physical pixels by multiplying GDK's application pixels by each monitor's scale factor, while
 * screen_extent stays in application pixels.
 */
#include "platform/linux/gtk.monitor.h"

namespace ulmix::platform {

framework::NativeMonitor describe_monitor(GdkMonitor* monitor) {
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  const double scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  framework::NativeMonitor described;
  described.name = model ? model : "";
  // Position and size are both scaled: a 1920 x 1080 area at scale 2 is reported as 3840 x 2160.
  described.position = {area.x * scale, area.y * scale};
  described.size = {area.width * scale, area.height * scale};
  described.scale_factor = scale;
  return described;
}

std::optional<framework::NativeMonitor> primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  // X servers without RandR outputs name no primary one: the first stands in.
  if (!monitor && display && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  // No display, or a display with no monitor at all, gives none.
  if (!monitor) return std::nullopt;
  return describe_monitor(monitor);
}

std::vector<framework::NativeMonitor> all_monitors() {
  std::vector<framework::NativeMonitor> monitors;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return monitors;
  // Monitors are listed in GDK's order, and with no display the list is empty.
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    monitors.push_back(describe_monitor(gdk_display_get_monitor(display, i)));
  }
  return monitors;
}

std::optional<LogicalSize> screen_extent(GdkDisplay* display) {
  const int count = display ? gdk_display_get_n_monitors(display) : 0;
  if (count == 0) return std::nullopt;
  GdkRectangle all{};
  for (int i = 0; i < count; ++i) {
    GdkRectangle area{};
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    // The first monitor seeds the union, so only monitor areas count toward the extent.
    if (i == 0) {
      all = area;
    } else {
      gdk_rectangle_union(&all, &area, &all);
    }
  }
  // Only the size is kept: two 1920-wide monitors side by side give a width of 3840, wherever the
  // union starts.
  return LogicalSize{static_cast<double>(all.width), static_cast<double>(all.height)};
}

}  // namespace ulmix::platform
