/*
 * Answers close requests only. Every other event stays undecided, so another handler may decide
 * it.
 */
#include "host/close_handler.h"

#include <variant>

namespace ulmix::host {

framework::CloseVerdict on_close_requested(framework::WindowEvent event) {
  if (!std::holds_alternative<framework::CloseRequested>(event.kind)) return framework::CloseVerdict::undecided;
  if (event.app.tray_icon_shown()) {
    (void)event.window.hide();
  } else {
    (void)event.window.iconify();
  }
  // The window is kept whichever way it was put away.
  return framework::CloseVerdict::keep_open;
}

}  // namespace ulmix::host
