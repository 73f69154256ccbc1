/*
 * Builds a GtkMenu once from a list of entries. Each item stores a copy of its id on its widget,
 * and its activate handler hands that id to on_item. Both pop-up methods return without effect on
 * a display that is not X11.
 */
#include "platform/linux/gtk.tray_menu.h"

#include <gdk/gdkx.h>

#include <utility>

namespace ulmix::platform {
namespace {

// Each item's id copy is stored on its widget under this data key.
constexpr const char* item_id_key = "ulmix-tray-item-id";

}  // namespace

GtkTrayMenu::GtkTrayMenu(const std::vector<framework::NativeTrayMenuEntry>& entries,
                         std::function<void(std::string item_id)> on_item)
    : menu_(RefPtr<GtkWidget>::retain(gtk_menu_new())), on_item_(std::move(on_item)) {
  for (const auto& entry : entries) {
    GtkWidget* widget = nullptr;
    if (const auto* item = std::get_if<framework::NativeTrayMenuItem>(&entry)) {
      widget = gtk_menu_item_new_with_label(item->title.c_str());
      // The id is copied and freed with the widget, so the entries vector need not outlive the
      // menu.
      g_object_set_data_full(G_OBJECT(widget), item_id_key, g_strdup(item->id.c_str()), g_free);
      connections_.push_back(connect(GTK_MENU_ITEM(widget), "activate", &GtkTrayMenu::on_activate, this));
    } else {
      // Separators get no id and no handler, so they never call on_item.
      widget = gtk_separator_menu_item_new();
    }
    gtk_widget_show(widget);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), widget);
  }
}

GtkTrayMenu::~GtkTrayMenu() {
  // Handlers are disconnected before destruction, so no activate signal can reach a half-destroyed
  // object.
  connections_.clear();
  gtk_widget_destroy(menu_.get());
}

void GtkTrayMenu::popup_at_pointer() {
  if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(menu_.get()))) return;
  gtk_menu_popup_at_pointer(GTK_MENU(menu_.get()), nullptr);
}

void GtkTrayMenu::popup_at(int x, int y) {
  if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(menu_.get()))) return;
  // A 1×1 rectangle at (x, y) on the root window. With north-west gravity on both sides,
  // popup_at(100, 20) puts the menu's top-left corner at 100, 20.
  const GdkRectangle point{x, y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(menu_.get()), gdk_get_default_root_window(), &point,
                         GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
}

void GtkTrayMenu::on_activate(GtkMenuItem* item, gpointer self) {
  auto* menu = static_cast<GtkTrayMenu*>(self);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), item_id_key));
  // An item without a stored id, or a missing callback, is ignored; the C string is copied into a
  // std::string for the callback.
  if (id && menu->on_item_) menu->on_item_(id);
}

}  // namespace ulmix::platform
