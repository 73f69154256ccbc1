#pragma once
// The tray icon: a GtkStatusIcon in the XEmbed system tray with a GtkMenu
// popped up at the pointer.

#include <gtk/gtk.h>

#include <memory>

#include "core/result.h"
#include "framework/platform.h"
#include "platform/linux/glib.handle.h"

namespace ulmix::platform {

class GtkTray final : public framework::NativeTray {
 public:
  // An error, with the reason, when the screen has no tray to embed in.
  static Result<std::unique_ptr<GtkTray>> create(framework::NativeTrayDescription description,
                                                 framework::NativeTrayCallbacks callbacks);
  ~GtkTray() override;

  bool is_embedded() override;

 private:
  GtkTray(RefPtr<GtkStatusIcon> icon, framework::NativeTrayCallbacks callbacks);
  void build_menu(const std::vector<framework::NativeTrayMenuEntry>& entries);

  static void on_activate(GtkStatusIcon* icon, gpointer self);
  static void on_popup_menu(GtkStatusIcon* icon, guint button, guint activate_time, gpointer self);
  static gboolean on_button_press(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
  static void on_embedded(GtkStatusIcon* icon, GParamSpec*, gpointer self);
  static void on_item(GtkMenuItem* item, gpointer self);

  RefPtr<GtkStatusIcon> icon_;
  RefPtr<GtkWidget> menu_;
  framework::NativeTrayCallbacks callbacks_;
  std::vector<SignalConnection> connections_;
};

}  // namespace ulmix::platform
