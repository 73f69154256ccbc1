#pragma once
// The tray icon, wherever the desktop can show one: a StatusNotifierItem
// while a watcher on the session bus takes it, else the XEmbed icon in the
// system tray of an X screen. Both carry the same menu; the XEmbed icon
// steps aside while the item is shown and comes back when the watcher goes.

#include <memory>

#include "core/util/result.h"
#include "framework/platform/tray.h"
#include "platform/linux/gio.status_notifier_item.h"
#include "platform/linux/gtk.status_icon.h"
#include "platform/linux/gtk.tray_menu.h"

namespace ulmix::platform {

class GtkTray final : public framework::NativeTray {
 public:
  // An error, with the reasons, when neither a watcher nor an XEmbed tray is
  // there to show the icon now.
  static Result<std::unique_ptr<GtkTray>> create(framework::NativeTrayDescription description,
                                                 framework::NativeTrayCallbacks callbacks);
  ~GtkTray() override;

  // Whether the item is shown by a host or the XEmbed icon sits in a tray,
  // read now: a watcher that went a moment ago is gone for this answer,
  // also before the bus's signal of it has reached the loop.
  bool is_embedded() override;

 private:
  explicit GtkTray(framework::NativeTrayCallbacks callbacks);
  // The same as the parts last heard it.
  bool shown_as_last_heard() const;
  framework::NativeTrayCallbacks callbacks_for_parts();
  void on_part_changed();

  framework::NativeTrayCallbacks callbacks_;
  std::unique_ptr<GtkTrayMenu> menu_;
  // Each may be missing: the item without a session bus, the XEmbed icon
  // on a display that is not X11.
  std::unique_ptr<StatusNotifierItem> item_;
  std::unique_ptr<XembedTrayIcon> xembed_;
  bool reported_shown_ = false;
};

}  // namespace ulmix::platform
