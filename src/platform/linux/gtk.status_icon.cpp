#include "platform/linux/gtk.status_icon.h"

// GtkStatusIcon is deprecated in GTK 3, but it is the XEmbed tray icon that
// desktops without a StatusNotifierItem host still show (GTK offers no
// replacement), and CI builds with -Werror: the deprecation warnings are
// silenced in this file only.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <string>
#include <utility>

#include "platform/linux/gtk.icon.h"

namespace ulmix::platform {
namespace {

struct IconPlace {
  LogicalPosition position;
  LogicalSize size;
};

IconPlace place_of(GtkStatusIcon* icon) {
  GdkRectangle area{};
  if (!gtk_status_icon_get_geometry(icon, nullptr, &area, nullptr)) return {};
  return {{static_cast<double>(area.x), static_cast<double>(area.y)},
          {static_cast<double>(area.width), static_cast<double>(area.height)}};
}

}  // namespace

// A tray on an X screen owns the selection _NET_SYSTEM_TRAY_S<screen number>.
Result<void> check_xembed_tray_present() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) {
    return Error{"no XEmbed system tray: the display is not an X11 display"};
  }
  GdkScreen* screen = gdk_display_get_default_screen(display);
  const std::string selection =
      "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  Atom atom = XInternAtom(xdisplay, selection.c_str(), False);
  if (XGetSelectionOwner(xdisplay, atom) == None) {
    return Error{"no system tray on the screen (nothing owns " + selection + ")"};
  }
  return {};
}

Result<std::unique_ptr<XembedTrayIcon>> XembedTrayIcon::create(
    const framework::RgbaImageView& picture, const std::optional<std::string>& tooltip,
    GtkTrayMenu& menu, framework::NativeTrayCallbacks callbacks) {
  // GtkStatusIcon makes its XEmbed plug without asking which display it is
  // on; anywhere but X11 there is nothing to embed in.
  if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
    return Error{"no XEmbed system tray: the display is not an X11 display"};
  }
  auto pixbuf = pixbuf_from_rgba(picture);
  if (!pixbuf) return pixbuf.error();
  auto icon = RefPtr<GtkStatusIcon>::adopt(gtk_status_icon_new_from_pixbuf(pixbuf->get()));
  if (tooltip) gtk_status_icon_set_tooltip_text(icon.get(), tooltip->c_str());
  return std::unique_ptr<XembedTrayIcon>(new XembedTrayIcon(std::move(icon), menu, std::move(callbacks)));
}

XembedTrayIcon::XembedTrayIcon(RefPtr<GtkStatusIcon> icon, GtkTrayMenu& menu,
                               framework::NativeTrayCallbacks callbacks)
    : icon_(std::move(icon)), menu_(menu), callbacks_(std::move(callbacks)) {
  GtkStatusIcon* raw = icon_.get();
  connections_.push_back(connect(raw, "activate", &XembedTrayIcon::on_activate, this));
  connections_.push_back(connect(raw, "popup-menu", &XembedTrayIcon::on_popup_menu, this));
  connections_.push_back(connect(raw, "button-press-event", &XembedTrayIcon::on_button_press, this));
  connections_.push_back(connect(raw, "notify::embedded", &XembedTrayIcon::on_embedded, this));
}

XembedTrayIcon::~XembedTrayIcon() {
  connections_.clear();
  gtk_status_icon_set_visible(icon_.get(), FALSE);
}

void XembedTrayIcon::set_visible(bool visible) { gtk_status_icon_set_visible(icon_.get(), visible); }

bool XembedTrayIcon::is_embedded() const {
  return gtk_status_icon_get_visible(icon_.get()) && gtk_status_icon_is_embedded(icon_.get());
}

void XembedTrayIcon::on_activate(GtkStatusIcon* icon, gpointer self) {
  auto* tray = static_cast<XembedTrayIcon*>(self);
  auto place = place_of(icon);
  if (tray->callbacks_.on_left_click) tray->callbacks_.on_left_click(place.position, place.size);
}

void XembedTrayIcon::on_popup_menu(GtkStatusIcon* icon, guint, guint, gpointer self) {
  auto* tray = static_cast<XembedTrayIcon*>(self);
  auto place = place_of(icon);
  if (tray->callbacks_.on_right_click) tray->callbacks_.on_right_click(place.position, place.size);
  // The current event is the button press: the menu opens at the pointer.
  tray->menu_.popup_at_pointer();
}

gboolean XembedTrayIcon::on_button_press(GtkStatusIcon* icon, GdkEventButton* event, gpointer self) {
  auto* tray = static_cast<XembedTrayIcon*>(self);
  if (event->type == GDK_2BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY &&
      tray->callbacks_.on_double_click) {
    auto place = place_of(icon);
    tray->callbacks_.on_double_click(place.position, place.size);
  }
  return FALSE;
}

void XembedTrayIcon::on_embedded(GtkStatusIcon*, GParamSpec*, gpointer self) {
  auto* tray = static_cast<XembedTrayIcon*>(self);
  if (tray->callbacks_.on_embedded_changed) tray->callbacks_.on_embedded_changed(tray->is_embedded());
}

}  // namespace ulmix::platform
