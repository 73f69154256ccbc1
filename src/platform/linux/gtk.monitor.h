#pragma once
// The display's monitors in physical pixels.

#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "framework/platform/windows.h"

namespace ulmix::platform {

framework::NativeMonitor describe_monitor(GdkMonitor* monitor);
std::optional<framework::NativeMonitor> primary_monitor();
std::vector<framework::NativeMonitor> all_monitors();

// The size of the smallest rectangle around every monitor of the display, in
// the application pixels GTK takes; none while it has no monitor.
std::optional<LogicalSize> screen_extent(GdkDisplay* display);

}  // namespace ulmix::platform
