/*
 * Implements a StatusNotifierItem over GDBus. The item object is exported at a fixed path, the GTK
 * tray menu is mirrored by a dbusmenu server, and the process requests its own bus name.
 * Registration with the watcher needs two conditions: owning that name and seeing a watcher own
 * its name. The name and watcher callbacks each set their flag and call register_when_ready, so
 * whichever arrives second starts the RegisterStatusNotifierItem call. After a successful
 * registration the watcher's host property is read, and host signals keep it current; report
 * passes is_shown() to the tray callbacks each time the state settles. Losing the name or the
 * watcher cancels pending watcher calls, stops retries and clears the registration and host state.
 */
#include "platform/linux/gio.status_notifier_item.h"

#include <libdbusmenu-gtk/parser.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <utility>

namespace ulmix::platform {
namespace {

constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";
constexpr const char* watcher_path = "/StatusNotifierWatcher";
constexpr const char* watcher_interface = "org.kde.StatusNotifierWatcher";
constexpr const char* item_interface = "org.kde.StatusNotifierItem";
constexpr const char* item_path = "/StatusNotifierItem";
constexpr const char* menu_path = "/MenuBar";

// A watcher may own its name a moment before it answers on it: a refused
// registration is tried again a few times.
constexpr int registration_tries = 10;
// With 10 tries 300 ms apart, a watcher gets about 2.7 seconds (9 retries × 300 ms) to accept
// after it appears.
constexpr std::chrono::milliseconds registration_retry{300};

// Parsed by item_interface_info. GDBus checks incoming method calls and property names against it
// before on_method_call or on_get_property runs.
constexpr const char* item_xml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>)xml";

// Parsed on first use and kept for the life of the process; the XML declares a single interface,
// so index 0 is the item interface.
GDBusInterfaceInfo* item_interface_info() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(item_xml, nullptr);
  return node->interfaces[0];
}

// Cancellation means the item or its watcher went away. The reply callbacks then return before
// touching the item, which may already be freed.
bool is_cancelled(const GError* error) {
  return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// Builds a new floating empty a(iiay) array on each call, for pixmap properties that carry no
// image and for the tooltip.
GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// A session that has a bus says where: in DBUS_SESSION_BUS_ADDRESS or as
// the user bus in the runtime folder. Without either GIO would start a bus
// of its own for the X display, which takes a while and on which no
// watcher can be.
bool session_bus_announced() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  // The user bus socket is looked for as "bus" inside g_get_user_runtime_dir().
  GCharsHandle user_bus(g_build_filename(g_get_user_runtime_dir(), "bus", nullptr));
  return g_file_test(user_bus.get(), G_FILE_TEST_EXISTS);
}

}  // namespace

// Checks that a session bus is announced before connecting, so GIO never starts a bus of its own.
// It then connects synchronously, builds the item and exports it. An export failure returns the
// error, and the unique_ptr frees the item.
Result<std::unique_ptr<StatusNotifierItem>> StatusNotifierItem::create(
    Look look, GtkTrayMenu& menu, framework::NativeTrayCallbacks callbacks) {
  // g_variant_ref_sink turns a floating value into an owned reference, so floating and owned
  // pixmaps both end up as one reference held by this handle. An early error return then frees
  // them.
  Handle<GVariant, g_variant_unref> pixmaps(look.pixmaps ? g_variant_ref_sink(look.pixmaps) : nullptr);
  // Cleared while the handle owns the value, so it is owned in only one place.
  look.pixmaps = nullptr;
  if (!session_bus_announced()) return Error{"no session bus for a StatusNotifierItem"};
  GErrorHandle error;
  auto bus = RefPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (!bus) {
    return Error{std::string("no session bus for a StatusNotifierItem: ") + error.get()->message};
  }
  // Ownership goes back into look and then to the constructor, which stores it in pixmaps_.
  look.pixmaps = pixmaps.release_ownership();
  std::unique_ptr<StatusNotifierItem> item(
      new StatusNotifierItem(std::move(bus), std::move(look), menu, std::move(callbacks)));
  // On failure the item's destructor undoes only the registrations whose ids are non-zero.
  if (auto exported = item->export_on_bus(); !exported) return exported.error();
  return item;
}

// The bus name is org.kde.StatusNotifierItem-<pid>-1; pid 4242 gives
// org.kde.StatusNotifierItem-4242-1, so each process asks for its own name.
StatusNotifierItem::StatusNotifierItem(RefPtr<GDBusConnection> bus, Look look, GtkTrayMenu& menu,
                                       framework::NativeTrayCallbacks callbacks)
    : bus_(std::move(bus)),
      id_(std::move(look.id)),
      title_(std::move(look.title)),
      pixmaps_(look.pixmaps ? look.pixmaps : g_variant_ref_sink(no_pixmaps())),  // owned by create
      menu_(menu),
      callbacks_(std::move(callbacks)),
      bus_name_("org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1"),
      watcher_calls_(RefPtr<GCancellable>::adopt(g_cancellable_new())) {}

// The object and the menu are exported before the name is requested. A watcher that learns of the
// item can therefore already read its properties and menu. If the object cannot be registered,
// nothing else is set up.
Result<void> StatusNotifierItem::export_on_bus() {
  // Static so that it outlives every registration; both callbacks receive this item as user data,
  // and property writes have no handler.
  static const GDBusInterfaceVTable vtable{&StatusNotifierItem::on_method_call,
                                           &StatusNotifierItem::on_get_property, nullptr, {}};
  GErrorHandle error;
  object_id_ = g_dbus_connection_register_object(bus_.get(), item_path, item_interface_info(), &vtable,
                                                 this, nullptr, error.out());
  // A zero id marks failure; GDBus has then filled in the error.
  if (object_id_ == 0) {
    return Error{std::string("cannot export the StatusNotifierItem: ") + error.get()->message};
  }

  // The menu entries stay GtkMenuItems: choosing one over D-Bus activates
  // the item itself, as a click in the pop-up does.
  menu_server_ = RefPtr<DbusmenuServer>::adopt(dbusmenu_server_new(menu_path));
  // Builds a dbusmenu tree from the GTK menu widget; the local reference to the root is dropped
  // once the server has been given it.
  auto root = RefPtr<DbusmenuMenuitem>::adopt(dbusmenu_gtk_parse_menu_structure(menu_.widget()));
  dbusmenu_server_set_root(menu_server_.get(), root.get());

  // Subscribes to every signal the watcher sends from its path and interface; on_watcher_signal
  // picks out the host registration signals.
  signal_id_ = g_dbus_connection_signal_subscribe(
      bus_.get(), watcher_name, watcher_interface, nullptr, watcher_path, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &StatusNotifierItem::on_watcher_signal, this, nullptr);
  // With DO_NOT_QUEUE, if another connection holds the name, on_name_lost is called instead of the
  // request waiting for the name.
  owner_id_ = g_bus_own_name_on_connection(bus_.get(), bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                           &StatusNotifierItem::on_name_acquired,
                                           &StatusNotifierItem::on_name_lost, this, nullptr);
  // One of the two callbacks runs once the name's current owner is known, and again on each
  // change, so an existing watcher needs no separate check.
  watch_id_ = g_bus_watch_name_on_connection(bus_.get(), watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                             &StatusNotifierItem::on_watcher_appeared,
                                             &StatusNotifierItem::on_watcher_vanished, this, nullptr);
  return {};
}

StatusNotifierItem::~StatusNotifierItem() {
  // Cancelled first, so pending replies arrive with G_IO_ERROR_CANCELLED and leave the freed item
  // alone.
  g_cancellable_cancel(watcher_calls_.get());
  if (watch_id_) g_bus_unwatch_name(watch_id_);
  if (owner_id_) g_bus_unown_name(owner_id_);
  if (signal_id_) g_dbus_connection_signal_unsubscribe(bus_.get(), signal_id_);
  if (object_id_) g_dbus_connection_unregister_object(bus_.get(), object_id_);
}

bool StatusNotifierItem::watcher_present() const {
  // Blocks up to 2000 ms on the bus daemon's NameHasOwner; a failed or timed-out call counts as no
  // watcher.
  Handle<GVariant, g_variant_unref> reply(g_dbus_connection_call_sync(
      bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", watcher_name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
      nullptr));
  gboolean owned = FALSE;
  if (reply) g_variant_get(reply.get(), "(b)", &owned);
  return owned;
}

void StatusNotifierItem::register_when_ready() {
  // Called from the name callback, the watcher callback and retries; it does nothing until both
  // flags hold. The reply goes to on_registered under watcher_calls_, so forget_watcher can cancel
  // it.
  if (!name_owned_ || !watcher_up_) return;
  g_dbus_connection_call(bus_.get(), watcher_name, watcher_path, watcher_interface,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, watcher_calls_.get(), &StatusNotifierItem::on_registered,
                         this);
}

// A watcher without a host shows nothing; one that cannot say is taken at
// its word that someone shows what registers.
void StatusNotifierItem::read_host_presence() {
  // Reads the watcher's IsStatusNotifierHostRegistered through
  // org.freedesktop.DBus.Properties.Get; on_host_presence handles the answer.
  g_dbus_connection_call(bus_.get(), watcher_name, watcher_path, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", watcher_interface, "IsStatusNotifierHostRegistered"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, watcher_calls_.get(),
                         &StatusNotifierItem::on_host_presence, this);
}

void StatusNotifierItem::forget_watcher() {
  g_cancellable_cancel(watcher_calls_.get());
  retry_.cancel();
  // A new cancellable is made because a cancelled GCancellable stays cancelled and would cancel
  // later watcher calls at once.
  watcher_calls_ = RefPtr<GCancellable>::adopt(g_cancellable_new());
  registered_ = false;
  host_present_ = false;
}

// Reported whenever the state settles, changed or not: the XEmbed icon
// waits on the first answer of a watcher before it shows itself.
void StatusNotifierItem::report() {
  if (callbacks_.on_embedded_changed) callbacks_.on_embedded_changed(is_shown());
}

void StatusNotifierItem::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                                        const char* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  // The caller is answered first: a handler may end the process.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // Only Activate and ContextMenu act. Both carry (ii) coordinates, which become the logical
  // position passed to the click callback.
  if (std::strcmp(method, "Activate") == 0 || std::strcmp(method, "ContextMenu") == 0) {
    gint32 x = 0;
    gint32 y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    const LogicalPosition at{static_cast<double>(x), static_cast<double>(y)};
    if (std::strcmp(method, "Activate") == 0) {
      if (item->callbacks_.on_left_click) item->callbacks_.on_left_click(at, {});
    } else {
      if (item->callbacks_.on_right_click) item->callbacks_.on_right_click(at, {});
      // The GTK pop-up opens at the coordinates the host sent, after the right-click callback has
      // run.
      item->menu_.popup_at(x, y);
    }
  }
  // SecondaryActivate (a middle click) and Scroll mean nothing here.
}

// Builds each property from the item's fields or from fixed values: status Active, category
// ApplicationStatus, window 0, the icon only as IconPixmap, empty names and an empty tooltip. An
// unknown name sets an UnknownProperty error and returns null.
GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const char*, const char*, const char*,
                                              const char* property, GError** error, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string_view name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(item->id_.c_str());
  if (name == "Title") return g_variant_new_string(item->title_.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  // Returns a new reference for GDBus to consume, while pixmaps_ keeps its own.
  if (name == "IconPixmap") return g_variant_ref(item->pixmaps_.get());
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  if (name == "IconThemePath" || name == "IconName" || name == "OverlayIconName" ||
      name == "AttentionIconName" || name == "AttentionMovieName") {
    return g_variant_new_string("");
  }
  if (name == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), "", "");
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  // Points hosts at the dbusmenu server exported at menu_path.
  if (name == "Menu") return g_variant_new_object_path(menu_path);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

void StatusNotifierItem::on_name_acquired(GDBusConnection*, const char*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  // Registration proceeds now if a watcher is already up; otherwise on_watcher_appeared starts it
  // later.
  item->name_owned_ = true;
  item->register_when_ready();
}

void StatusNotifierItem::on_name_lost(GDBusConnection*, const char*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  // Also reached when the name could not be had at all under DO_NOT_QUEUE. Watcher state is
  // dropped and the item reports itself not shown.
  item->name_owned_ = false;
  item->forget_watcher();
  item->report();
}

void StatusNotifierItem::on_watcher_appeared(GDBusConnection*, const char*, const char*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  item->watcher_up_ = true;
  // register_when_ready is about to spend one try, so 9 of the 10 remain for retries; the count is
  // reset on every appearance of a watcher.
  item->retries_left_ = registration_tries - 1;
  item->register_when_ready();
}

void StatusNotifierItem::on_watcher_vanished(GDBusConnection*, const char*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  item->watcher_up_ = false;
  item->forget_watcher();
  item->report();
}

void StatusNotifierItem::on_watcher_signal(GDBusConnection*, const char*, const char*, const char*,
                                           const char* signal, GVariant*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  // Host signals that arrive before registration are ignored; on_registered reads host presence
  // itself once registration succeeds.
  if (!item->registered_) return;
  if (std::strcmp(signal, "StatusNotifierHostRegistered") == 0) {
    item->host_present_ = true;
    item->report();
  } else if (std::strcmp(signal, "StatusNotifierHostUnregistered") == 0) {
    // One host leaving need not mean none is left, so the watcher's property is read again instead
    // of clearing host_present_.
    item->read_host_presence();
  }
}

void StatusNotifierItem::on_registered(GObject* bus, GAsyncResult* result, gpointer self) {
  GErrorHandle error;
  Handle<GVariant, g_variant_unref> reply(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error.out()));
  if (is_cancelled(error.get())) return;  // the item or that watcher is gone
  auto* item = static_cast<StatusNotifierItem*>(self);
  // Any error other than cancellation, such as a refused call, counts as not registered.
  item->registered_ = static_cast<bool>(reply);
  if (item->registered_) {
    item->read_host_presence();  // reports once the watcher answers
    return;
  }
  // A retry is scheduled only while tries remain and none is pending. After the tenth refused try,
  // retries_left_ is 0 and the item stays unregistered until a watcher appears again.
  if (item->retries_left_ > 0 && !item->retry_.pending()) {
    --item->retries_left_;
    item->retry_ = LoopCallback::after(registration_retry, [item] { item->register_when_ready(); });
  }
  // Reported on failure too, so whatever waits on the first watcher answer learns that the item is
  // not shown.
  item->report();
}

void StatusNotifierItem::on_host_presence(GObject* bus, GAsyncResult* result, gpointer self) {
  GErrorHandle error;
  Handle<GVariant, g_variant_unref> reply(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error.out()));
  if (is_cancelled(error.get())) return;
  auto* item = static_cast<StatusNotifierItem*>(self);
  // Set before the reply is parsed, so a failed call or a non-boolean value leaves it true.
  item->host_present_ = true;
  if (reply) {
    Handle<GVariant, g_variant_unref> value;
    // Unboxes the (v) reply into its inner value, which the handle then owns.
    g_variant_get(reply.get(), "(v)", value.out());
    if (value && g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN)) {
      item->host_present_ = g_variant_get_boolean(value.get());
    }
  }
  item->report();
}

}  // namespace ulmix::platform
