#pragma once
// The XEmbed tray icon: a GtkStatusIcon that embeds in the system tray of an
// X screen and pops up the tray menu on a right click. It embeds again by
// itself when a tray appears after one went away.

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "core/util/result.h"
#include "framework/platform/tray.h"
#include "platform/linux/glib.handle.h"
#include "platform/linux/gtk.tray_menu.h"

namespace ulmix::platform {

// Whether an XEmbed system tray runs on the default screen; the reason when
// none does (or the display is not an X11 one).
Result<void> check_xembed_tray_present();

class XembedTrayIcon {
 public:
  // X11 displays only. `menu` outlives the icon; `on_embedded_changed` of
  // the callbacks is called whenever the icon enters or leaves a tray.
  static Result<std::unique_ptr<XembedTrayIcon>> create(const framework::RgbaImageView& picture,
                                                        const std::optional<std::string>& tooltip,
                                                        GtkTrayMenu& menu,
                                                        framework::NativeTrayCallbacks callbacks);
  ~XembedTrayIcon();
  XembedTrayIcon(const XembedTrayIcon&) = delete;
  XembedTrayIcon& operator=(const XembedTrayIcon&) = delete;

  // A hidden icon leaves the tray and offers itself to none.
  void set_visible(bool visible);
  bool is_embedded() const;

 private:
  XembedTrayIcon(RefPtr<GtkStatusIcon> icon, GtkTrayMenu& menu, framework::NativeTrayCallbacks callbacks);

  static void on_activate(GtkStatusIcon* icon, gpointer self);
  static void on_popup_menu(GtkStatusIcon* icon, guint button, guint activate_time, gpointer self);
  static gboolean on_button_press(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
  static void on_embedded(GtkStatusIcon* icon, GParamSpec*, gpointer self);

  RefPtr<GtkStatusIcon> icon_;
  GtkTrayMenu& menu_;
  framework::NativeTrayCallbacks callbacks_;
  std::vector<SignalConnection> connections_;
};

}  // namespace ulmix::platform
