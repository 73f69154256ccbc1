/*
 * Shows one desktop notification through libnotify, starting the library on first use and failing
 * with a reason when it cannot start or when showing fails.
 */
#include "platform/linux/notify.notification.h"

#include <libnotify/notify.h>

#include "platform/linux/glib.handle.h"

namespace ulmix::platform {

Result<void> show_desktop_notification(const framework::DesktopNotification& notification) {
  // libnotify keeps one application name for the process.
  if (!notify_is_initted() && !notify_init(notification.app_name.c_str())) {
    return Error{"failed to show the notification: libnotify could not start"};
  }
  // The name is set on every call because notify_init keeps only the name from the first call.
  notify_set_app_name(notification.app_name.c_str());
  RefPtr<NotifyNotification> shown = RefPtr<NotifyNotification>::adopt(notify_notification_new(
      notification.title.c_str(), notification.body ? notification.body->c_str() : nullptr,
      notification.icon ? notification.icon->c_str() : nullptr));
  GErrorHandle failure;
  // The GError is read only if one was set; otherwise a fixed reason is given.
  if (!notify_notification_show(shown.get(), failure.out())) {
    return Error{std::string("failed to show the notification: ") +
                 (failure ? failure.get()->message : "no notification server answered")};
  }
  return {};
}

}  // namespace ulmix::platform
