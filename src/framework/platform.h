#pragma once
// What the framework needs of the desktop: an event loop on the first thread,
// native windows with their web views, a tray icon, dialogs, the clipboard,
// global keys, notifications and the desktop's address handlers, each area
// declared in its own header under framework/platform/. The framework is
// portable and knows the desktop only through these interfaces; the
// GTK/WebKitGTK backend in src/platform/linux implements them all as one
// Platform and is built as a loadable module (modules.h) so that the
// executable itself links no GUI library.
//
// Rules for implementers (the module and the executable may carry separate
// copies of the C++ runtime):
// - every call is made on the event-loop thread, except
//   EventLoopPlatform::post, which any thread may call;
// - every callback is called by the backend on the event-loop thread;
// - no exception crosses these interfaces; failures travel as Result;
// - these headers stay header-only: the module links nothing of the framework.

#include "framework/module_entry.h"
#include "framework/platform/clipboard.h"
#include "framework/platform/dialogs.h"
#include "framework/platform/event_loop.h"
#include "framework/platform/keys.h"
#include "framework/platform/notifications.h"
#include "framework/platform/picture.h"
#include "framework/platform/tray.h"
#include "framework/platform/url_handlers.h"
#include "framework/platform/windows.h"

namespace ulmix::framework {

// Bumped whenever anything in these headers changes shape, so that an
// executable never drives a module built from another version of them.
inline constexpr int platform_interface_version = 12;

// The whole desktop, as the backend module makes it.
class Platform : public EventLoopPlatform,
                 public WindowPlatform,
                 public TrayPlatform,
                 public DialogPlatform,
                 public ClipboardPlatform,
                 public KeyPlatform,
                 public NotificationPlatform,
                 public UrlHandlerPlatform {
 public:
  virtual ~Platform() = default;
};

inline constexpr ModuleEntry platform_module{"ulmix-desktop.so", "ulmix_create_platform",
                                             platform_interface_version};

}  // namespace ulmix::framework

// The one symbol the backend module exports: a new Platform, or null when the
// module was built for another interface version. The caller owns the result.
extern "C" __attribute__((visibility("default"))) ulmix::framework::Platform* ulmix_create_platform(
    int interface_version);
