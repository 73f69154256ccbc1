#pragma once
// Desktop notifications over D-Bus (org.freedesktop.Notifications), sent
// asynchronously: neither the event loop nor any other thread waits for the
// notification server.

#include <functional>

#include "core/util/result.h"
#include "framework/platform/notifications.h"

namespace ulmix::platform {

// Event-loop thread: sends the notification; `on_shown` runs on that thread
// with the outcome once the server answered, or failed to.
void send_desktop_notification(const framework::DesktopNotification& notification,
                               std::function<void(Result<void>)> on_shown);

}  // namespace ulmix::platform
