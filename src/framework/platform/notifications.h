#pragma once
// Desktop notifications.
// One area of the platform interface (framework/platform.h, whose rules
// hold here too).

#include <functional>
#include <optional>
#include <string>

#include "core/util/result.h"

namespace ulmix::framework {

struct DesktopNotification {
  std::string app_name;
  std::string title;
  std::optional<std::string> body;
  std::optional<std::string> icon;  // an icon name or a file path
};

class NotificationPlatform {
 public:
  // Sends a desktop notification under the application's name and returns
  // without waiting for the notification server; `on_shown` gets the outcome
  // once the server answered, or failed to (none runs, it timed out).
  virtual void show_notification(const DesktopNotification& notification,
                                 std::function<void(Result<void>)> on_shown) = 0;

 protected:
  ~NotificationPlatform() = default;
};

}  // namespace ulmix::framework
