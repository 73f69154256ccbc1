#pragma once
// The display's monitors in physical pixels.

#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "framework/platform.h"

namespace ulmix::platform {

framework::NativeMonitor describe_monitor(GdkMonitor* monitor);
std::optional<framework::NativeMonitor> primary_monitor();
std::vector<framework::NativeMonitor> all_monitors();

}  // namespace ulmix::platform
