#include "platform/linux/gtk.tray.h"

#include <array>
#include <utility>

#include "platform/linux/gtk.icon.h"

namespace ulmix::platform {
namespace {

// The sides the hosts pick from: the full picture and the common panel sizes.
constexpr std::array<int, 5> item_icon_sides{256, 48, 32, 24, 22};

}  // namespace

Result<std::unique_ptr<GtkTray>> GtkTray::create(framework::NativeTrayDescription description,
                                                 framework::NativeTrayCallbacks callbacks) {
  auto pixbuf = pixbuf_from_rgba(description.picture);
  if (!pixbuf) return pixbuf.error();
  std::unique_ptr<GtkTray> tray(new GtkTray(std::move(callbacks)));
  tray->menu_ = std::make_unique<GtkTrayMenu>(description.menu, [self = tray.get()](std::string id) {
    if (self->callbacks_.on_menu_item) self->callbacks_.on_menu_item(std::move(id));
  });

  StatusNotifierItem::Look look{g_get_prgname() ? g_get_prgname() : "", description.title,
                                argb32_pixmaps(pixbuf->get(), item_icon_sides)};
  auto item = StatusNotifierItem::create(std::move(look), *tray->menu_, tray->callbacks_for_parts());
  const bool watcher_now = item && (*item)->watcher_present();
  auto xembed_now = check_xembed_tray_present();
  if (!watcher_now && !xembed_now) {
    const std::string watcher_reason =
        item ? std::string("no StatusNotifierWatcher on the session bus") : item.error().message;
    return Error{watcher_reason + "; " + xembed_now.error().message};
  }
  if (item) tray->item_ = std::move(*item);

  auto xembed = XembedTrayIcon::create(description.picture, description.tooltip, *tray->menu_,
                                       tray->callbacks_for_parts());
  if (xembed) {
    tray->xembed_ = std::move(*xembed);
    // Shown by a watcher's host in a moment: no second icon meanwhile.
    if (watcher_now) tray->xembed_->set_visible(false);
  }
  return tray;
}

GtkTray::GtkTray(framework::NativeTrayCallbacks callbacks) : callbacks_(std::move(callbacks)) {}

GtkTray::~GtkTray() {
  // The parts hold the menu: they go first.
  item_.reset();
  xembed_.reset();
}

bool GtkTray::is_embedded() {
  // The XEmbed tray's end reaches the icon as X events, in order with the
  // window manager's close request; the watcher's end comes over the bus,
  // which only a question to the bus puts in order with it.
  return (item_ && item_->is_shown() && item_->watcher_present()) || (xembed_ && xembed_->is_embedded());
}

bool GtkTray::shown_as_last_heard() const {
  return (item_ && item_->is_shown()) || (xembed_ && xembed_->is_embedded());
}

// The clicks and choices go straight to the application; a change of either
// part's place on the desktop goes through on_part_changed.
framework::NativeTrayCallbacks GtkTray::callbacks_for_parts() {
  framework::NativeTrayCallbacks parts = callbacks_;
  parts.on_embedded_changed = [this](bool) { on_part_changed(); };
  return parts;
}

void GtkTray::on_part_changed() {
  const bool item_shown = item_ && item_->is_shown();
  // The XEmbed icon steps aside while a host shows the item, and offers
  // itself to a tray again when the item is not shown.
  if (xembed_) xembed_->set_visible(!item_shown);
  const bool shown = shown_as_last_heard();
  if (shown == reported_shown_) return;
  reported_shown_ = shown;
  if (callbacks_.on_embedded_changed) callbacks_.on_embedded_changed(shown);
}

}  // namespace ulmix::platform
