#pragma once
// The desktop backend's areas as work on the event-loop thread receives them
// from the EventLoop: the one way to reach the backend. A user includes the
// header of each area it calls (framework/platform/*.h).

namespace ulmix::framework {

class WindowPlatform;
class TrayPlatform;
class DialogPlatform;
class ClipboardPlatform;
class KeyPlatform;
class NotificationPlatform;
class UrlHandlerPlatform;

struct Desktop {
  WindowPlatform& windows;
  TrayPlatform& tray;
  DialogPlatform& dialogs;
  ClipboardPlatform& clipboard;
  KeyPlatform& keys;
  NotificationPlatform& notifications;
  UrlHandlerPlatform& url_handlers;
};

}  // namespace ulmix::framework
