#pragma once
// The tray's menu, built once from its description as a GtkMenu: popped up
// by the XEmbed icon and exported over D-Bus for the StatusNotifierItem
// hosts, so both show the same entries and report the same ids.

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/platform/tray.h"
#include "platform/linux/glib.handle.h"

namespace ulmix::platform {

class GtkTrayMenu {
 public:
  GtkTrayMenu(const std::vector<framework::NativeTrayMenuEntry>& entries,
              std::function<void(std::string item_id)> on_item);
  ~GtkTrayMenu();
  GtkTrayMenu(const GtkTrayMenu&) = delete;
  GtkTrayMenu& operator=(const GtkTrayMenu&) = delete;

  GtkWidget* widget() const { return menu_.get(); }
  // Opens the menu at the pointer, the current event being its trigger.
  // Both are X11 only: a Wayland pop-up needs a parent surface and an input
  // serial, which a request arriving over D-Bus does not carry.
  void popup_at_pointer();
  // Opens the menu with its top left corner at a point of the screen, for a
  // request that comes without an input event.
  void popup_at(int x, int y);

 private:
  static void on_activate(GtkMenuItem* item, gpointer self);

  RefPtr<GtkWidget> menu_;
  std::function<void(std::string)> on_item_;
  std::vector<SignalConnection> connections_;
};

}  // namespace ulmix::platform
