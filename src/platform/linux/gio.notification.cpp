#include "platform/linux/gio.notification.h"

#include <gio/gio.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/linux/glib.handle.h"

namespace ulmix::platform {
namespace {

constexpr const char* notifications_name = "org.freedesktop.Notifications";
constexpr const char* notifications_path = "/org/freedesktop/Notifications";
// The server's own time-out for how long a notification stays.
constexpr gint32 server_expiry = -1;

struct Sending {
  framework::DesktopNotification notification;
  std::function<void(Result<void>)> on_shown;
};

Error failure(const GError* error) {
  return Error{std::string("failed to show the notification: ") +
               (error ? error->message : "no notification server answered")};
}

void on_answered(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Sending> sending(static_cast<Sending*>(data));
  GErrorHandle error;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error.out());
  if (!reply) {
    sending->on_shown(failure(error.get()));
    return;
  }
  g_variant_unref(reply);  // the notification's id, which nothing here asks about
  sending->on_shown({});
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Sending> sending(static_cast<Sending*>(data));
  GErrorHandle error;
  auto bus = RefPtr<GDBusConnection>::adopt(g_bus_get_finish(result, error.out()));
  if (!bus) {
    sending->on_shown(failure(error.get()));
    return;
  }
  const framework::DesktopNotification& notification = sending->notification;
  GVariant* arguments = g_variant_new(
      "(susss@as@a{sv}i)", notification.app_name.c_str(), guint32{0},
      notification.icon ? notification.icon->c_str() : "", notification.title.c_str(),
      notification.body ? notification.body->c_str() : "", g_variant_new_strv(nullptr, 0),
      g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0), server_expiry);
  // The bus's own time-out ends a call that a stalled server never answers.
  g_dbus_connection_call(bus.get(), notifications_name, notifications_path, notifications_name, "Notify",
                         arguments, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         on_answered, sending.release());
}

}  // namespace

void send_desktop_notification(const framework::DesktopNotification& notification,
                               std::function<void(Result<void>)> on_shown) {
  // The bus is reached asynchronously too: the first connection may have to
  // be made, and making it could wait.
  auto sending = std::make_unique<Sending>(Sending{notification, std::move(on_shown)});
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, sending.release());
}

}  // namespace ulmix::platform
