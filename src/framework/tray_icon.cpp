/*
 * Turns a TrayDescription into the backend's native description and callbacks, asks the tray
 * platform for an icon and keeps it. Each native click or menu choice becomes a TrayEvent stamped
 * with the description's id and handed to raise.
 */
#include "framework/tray_icon.h"

#include "core/util/stderr_line.h"
#include "framework/platform/tray.h"

namespace ulmix::framework {
namespace {

NativeTrayDescription native_description(const TrayDescription& description, RgbaImageView picture,
                                         std::string title) {
  NativeTrayDescription native;
  native.picture = picture;
  native.title = std::move(title);
  native.tooltip = description.tooltip();
  for (const auto& entry : description.menu().entries()) {
    // Any entry that is not an item is a separator, since the variant holds only these two kinds.
    if (const auto* item = std::get_if<TrayMenuItem>(&entry)) {
      native.menu.emplace_back(NativeTrayMenuItem{item->id, item->title});
    } else {
      native.menu.emplace_back(NativeTraySeparator{});
    }
  }
  return native;
}

}  // namespace

TrayIcon::TrayIcon() = default;
TrayIcon::~TrayIcon() = default;

void TrayIcon::create(TrayPlatform& platform, const TrayDescription& description, RgbaImageView picture,
                      std::string title, std::function<void(TrayEvent)> raise) {
  // The id is copied into the lambda, so events still carry it after the description itself is
  // gone.
  auto raise_kind = [raise = std::move(raise), id = description.id()](auto kind) {
    raise(TrayEvent{id, std::move(kind)});
  };
  NativeTrayCallbacks callbacks;
  callbacks.on_left_click = [raise_kind](LogicalPosition at, LogicalSize size) {
    raise_kind(TrayLeftClick{at, size});
  };
  callbacks.on_right_click = [raise_kind](LogicalPosition at, LogicalSize size) {
    raise_kind(TrayRightClick{at, size});
  };
  callbacks.on_double_click = [raise_kind](LogicalPosition at, LogicalSize size) {
    raise_kind(TrayDoubleClick{at, size});
  };
  callbacks.on_menu_item = [raise_kind](std::string item_id) {
    raise_kind(TrayMenuItemChosen{std::move(item_id)});
  };
  auto tray = platform.create_tray(native_description(description, picture, std::move(title)),
                                   std::move(callbacks));
  // On failure tray_ is left as it was, so shown gives its earlier answer: false if no icon was
  // ever made.
  if (!tray) {
    write_stderr_line("failed to build tray", tray.error().message);
    return;
  }
  tray_ = std::move(*tray);
}

// A made icon counts as shown only while the tray has it embedded.
bool TrayIcon::shown() const { return tray_ && tray_->is_embedded(); }

}  // namespace ulmix::framework
