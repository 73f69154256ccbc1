/*
 * Builds tray menus by chaining item and separator entries. Each tray description is given a
 * random identifier when it is made.
 */
#include "framework/tray.h"

#include <stdexcept>

#include "core/util/random_bytes.h"

namespace ulmix::framework {
namespace {

std::string draw_tray_id() {
  auto id = random_name(tray_id_length);
  // A failed draw throws, so no description exists without an identifier.
  if (!id) throw std::runtime_error("the system's random source failed");
  return std::move(*id);
}

}  // namespace

TrayMenu& TrayMenu::add_item(std::string id, std::string title) {
  entries_.emplace_back(TrayMenuItem{std::move(id), std::move(title)});
  return *this;
}

TrayMenu& TrayMenu::add_separator() {
  entries_.emplace_back(TrayMenuSeparator{});
  return *this;
}

TrayDescription::TrayDescription(TrayMenu menu) : id_(draw_tray_id()), menu_(std::move(menu)) {}

}  // namespace ulmix::framework
