#pragma once
// The tray icon as a StatusNotifierItem: an object of our own on the session
// bus (org.kde.StatusNotifierItem) with the tray menu exported over the
// dbusmenu protocol, registered with the org.kde.StatusNotifierWatcher
// whenever one owns its name, so that the item comes back when a watcher
// starts again. KDE Plasma, GNOME's AppIndicator extension, XFCE, Cinnamon,
// Budgie and the Wayland panels show such items.

#include <gio/gio.h>
#include <libdbusmenu-glib/server.h>

#include <memory>
#include <string>

#include "core/util/result.h"
#include "framework/platform/tray.h"
#include "platform/linux/glib.handle.h"
#include "platform/linux/gtk.main_loop.h"
#include "platform/linux/gtk.tray_menu.h"

namespace ulmix::platform {

class StatusNotifierItem {
 public:
  // What the hosts show: Id (the program's name), Title, and the icon as
  // IconPixmap (a floating or owned a(iiay) value, taken over).
  struct Look {
    std::string id;
    std::string title;
    GVariant* pixmaps = nullptr;
  };

  // Exports the item and its menu and starts watching for a watcher; an
  // error when the session bus cannot be reached. `menu` outlives the item;
  // `on_embedded_changed` of the callbacks is called with is_shown()
  // whenever a watcher answered, appeared or went.
  static Result<std::unique_ptr<StatusNotifierItem>> create(Look look, GtkTrayMenu& menu,
                                                            framework::NativeTrayCallbacks callbacks);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Whether a watcher owns its name on the session bus now (asked the bus).
  bool watcher_present() const;
  // Registered with the watcher, and the watcher has a host that shows items.
  bool is_shown() const { return registered_ && host_present_; }

 private:
  StatusNotifierItem(RefPtr<GDBusConnection> bus, Look look, GtkTrayMenu& menu,
                     framework::NativeTrayCallbacks callbacks);
  Result<void> export_on_bus();
  void register_when_ready();
  void read_host_presence();
  void forget_watcher();
  void report();

  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error,
                                   gpointer self);
  static void on_name_acquired(GDBusConnection*, const char* name, gpointer self);
  static void on_name_lost(GDBusConnection*, const char* name, gpointer self);
  static void on_watcher_appeared(GDBusConnection*, const char* name, const char* owner, gpointer self);
  static void on_watcher_vanished(GDBusConnection*, const char* name, gpointer self);
  static void on_watcher_signal(GDBusConnection*, const char* sender, const char* path,
                                const char* interface, const char* signal, GVariant* parameters,
                                gpointer self);
  static void on_registered(GObject* bus, GAsyncResult* result, gpointer self);
  static void on_host_presence(GObject* bus, GAsyncResult* result, gpointer self);

  RefPtr<GDBusConnection> bus_;
  std::string id_;
  std::string title_;
  Handle<GVariant, g_variant_unref> pixmaps_;
  GtkTrayMenu& menu_;
  framework::NativeTrayCallbacks callbacks_;
  std::string bus_name_;
  RefPtr<DbusmenuServer> menu_server_;
  // Cancelled when the watcher goes and when the item goes: a late reply of
  // a watcher that is gone changes nothing.
  RefPtr<GCancellable> watcher_calls_;

  guint object_id_ = 0;
  guint owner_id_ = 0;
  guint watch_id_ = 0;
  guint signal_id_ = 0;
  LoopCallback retry_;
  int retries_left_ = 0;
  bool name_owned_ = false;
  bool watcher_up_ = false;
  bool registered_ = false;
  bool host_present_ = false;
};

}  // namespace ulmix::platform
