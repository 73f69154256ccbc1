#include "platform/linux/gtk.tray.h"

// GtkStatusIcon is deprecated in GTK 3, but it is the XEmbed tray icon that
// the desktops we serve still show (GTK offers no replacement), and CI
// builds with -Werror: the deprecation warnings are silenced in this file
// only.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <string>
#include <utility>

#include "platform/linux/gtk.icon.h"

namespace ulmix::platform {
namespace {

constexpr const char* item_id_key = "ulmix-tray-item-id";

// A tray on an X screen owns the selection _NET_SYSTEM_TRAY_S<screen number>.
Result<void> check_tray_present() {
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

struct IconPlace {
  framework::LogicalPosition position;
  framework::LogicalSize size;
};

IconPlace place_of(GtkStatusIcon* icon) {
  GdkRectangle area{};
  if (!gtk_status_icon_get_geometry(icon, nullptr, &area, nullptr)) return {};
  return {{static_cast<double>(area.x), static_cast<double>(area.y)},
          {static_cast<double>(area.width), static_cast<double>(area.height)}};
}

}  // namespace

Result<std::unique_ptr<GtkTray>> GtkTray::create(framework::NativeTrayDescription description,
                                                 framework::NativeTrayCallbacks callbacks) {
  if (auto present = check_tray_present(); !present) return present.error();
  auto picture = pixbuf_from_rgba(description.picture);
  if (!picture) return picture.error();
  auto icon = RefPtr<GtkStatusIcon>::adopt(gtk_status_icon_new_from_pixbuf(picture->get()));
  if (description.tooltip) gtk_status_icon_set_tooltip_text(icon.get(), description.tooltip->c_str());
  std::unique_ptr<GtkTray> tray(new GtkTray(std::move(icon), std::move(callbacks)));
  tray->build_menu(description.menu);
  return tray;
}

GtkTray::GtkTray(RefPtr<GtkStatusIcon> icon, framework::NativeTrayCallbacks callbacks)
    : icon_(std::move(icon)), callbacks_(std::move(callbacks)) {
  GtkStatusIcon* raw = icon_.get();
  connections_.push_back(connect(raw, "activate", &GtkTray::on_activate, this));
  connections_.push_back(connect(raw, "popup-menu", &GtkTray::on_popup_menu, this));
  connections_.push_back(connect(raw, "button-press-event", &GtkTray::on_button_press, this));
  connections_.push_back(connect(raw, "notify::embedded", &GtkTray::on_embedded, this));
}

GtkTray::~GtkTray() {
  connections_.clear();
  if (menu_) gtk_widget_destroy(menu_.get());
  gtk_status_icon_set_visible(icon_.get(), FALSE);
}

void GtkTray::build_menu(const std::vector<framework::NativeTrayMenuEntry>& entries) {
  menu_ = RefPtr<GtkWidget>::retain(gtk_menu_new());
  for (const auto& entry : entries) {
    GtkWidget* widget = nullptr;
    if (const auto* item = std::get_if<framework::NativeTrayMenuItem>(&entry)) {
      widget = gtk_menu_item_new_with_label(item->title.c_str());
      g_object_set_data_full(G_OBJECT(widget), item_id_key, g_strdup(item->id.c_str()), g_free);
      connections_.push_back(connect(GTK_MENU_ITEM(widget), "activate", &GtkTray::on_item, this));
    } else {
      widget = gtk_separator_menu_item_new();
    }
    gtk_widget_show(widget);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), widget);
  }
}

bool GtkTray::is_embedded() { return gtk_status_icon_is_embedded(icon_.get()); }

void GtkTray::on_activate(GtkStatusIcon* icon, gpointer self) {
  auto* tray = static_cast<GtkTray*>(self);
  auto place = place_of(icon);
  if (tray->callbacks_.on_left_click) tray->callbacks_.on_left_click(place.position, place.size);
}

void GtkTray::on_popup_menu(GtkStatusIcon* icon, guint, guint, gpointer self) {
  auto* tray = static_cast<GtkTray*>(self);
  auto place = place_of(icon);
  if (tray->callbacks_.on_right_click) tray->callbacks_.on_right_click(place.position, place.size);
  // The current event is the button press: the menu opens at the pointer.
  gtk_menu_popup_at_pointer(GTK_MENU(tray->menu_.get()), nullptr);
}

gboolean GtkTray::on_button_press(GtkStatusIcon* icon, GdkEventButton* event, gpointer self) {
  auto* tray = static_cast<GtkTray*>(self);
  if (event->type == GDK_2BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY &&
      tray->callbacks_.on_double_click) {
    auto place = place_of(icon);
    tray->callbacks_.on_double_click(place.position, place.size);
  }
  return FALSE;
}

void GtkTray::on_embedded(GtkStatusIcon* icon, GParamSpec*, gpointer self) {
  auto* tray = static_cast<GtkTray*>(self);
  if (tray->callbacks_.on_embedded_changed) {
    tray->callbacks_.on_embedded_changed(gtk_status_icon_is_embedded(icon));
  }
}

void GtkTray::on_item(GtkMenuItem* item, gpointer self) {
  auto* tray = static_cast<GtkTray*>(self);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), item_id_key));
  if (id && tray->callbacks_.on_menu_item) tray->callbacks_.on_menu_item(id);
}

}  // namespace ulmix::platform
