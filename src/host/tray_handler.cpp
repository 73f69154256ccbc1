#include "host/tray_handler.h"

#include <optional>
#include <variant>

namespace ulmix::host {
namespace {

// On the loop thread these operations take effect at once and cannot fail.
void show_and_focus(const std::optional<framework::Window>& window) {
  if (!window) return;
  (void)window->show();
  (void)window->set_focus();
}

void on_menu_item(const framework::AppHandle& app, const std::string& id) {
  // Looked up for every id, before the id is examined.
  std::optional<framework::Window> window = app.get_window("main");
  if (id == "show") {
    show_and_focus(window);
  } else if (id == "hide") {
    if (window) (void)window->hide();
  } else if (id == "quit") {
    app.exit(0);
  }
}

}  // namespace

void on_tray_event(const framework::AppHandle& app, framework::TrayEvent event) {
  if (std::holds_alternative<framework::TrayLeftClick>(event.kind)) {
    show_and_focus(app.get_window("main"));
  } else if (const auto* chosen = std::get_if<framework::TrayMenuItemChosen>(&event.kind)) {
    on_menu_item(app, chosen->item_id);
  }
  // Right and double clicks do nothing: the first release of a double click
  // has already raised a left click.
}

}  // namespace ulmix::host
