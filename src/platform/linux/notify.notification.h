#pragma once
// Desktop notifications over D-Bus, through libnotify.

#include "core/util/result.h"
#include "framework/platform.h"

namespace ulmix::platform {

// Fails with the reason when no notification server takes it.
Result<void> show_desktop_notification(const framework::DesktopNotification& notification);

}  // namespace ulmix::platform
