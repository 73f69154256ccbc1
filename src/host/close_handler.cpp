#include "host/close_handler.h"

#include <variant>

namespace ulmix::host {

void on_close_requested(framework::WindowEvent event) {
  const auto* close = std::get_if<framework::CloseRequested>(&event.kind);
  if (!close) return;
  if (event.app.tray_icon_shown()) {
    (void)event.window.hide();
  } else {
    (void)event.window.iconify();
  }
  close->veto.send(true);
}

}  // namespace ulmix::host
