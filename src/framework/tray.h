#pragma once
// The tray icon as the application describes it: its menu, its random
// identifier, and the events its clicks and menu raise.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/util/window_geometry.h"

namespace ulmix::framework {

struct TrayMenuItem {
  std::string id;  // reported back when chosen; compared exactly
  std::string title;
};
struct TrayMenuSeparator {};
using TrayMenuEntry = std::variant<TrayMenuItem, TrayMenuSeparator>;

class TrayMenu {
 public:
  TrayMenu& add_item(std::string id, std::string title);
  TrayMenu& add_separator();
  const std::vector<TrayMenuEntry>& entries() const { return entries_; }

 private:
  std::vector<TrayMenuEntry> entries_;
};

// Number of characters of the identifier drawn when a description is made.
inline constexpr std::size_t tray_id_length = 16;

// The icon has no picture of its own here: the framework gives it the
// context's tray picture.
class TrayDescription {
 public:
  // Draws a fresh identifier of 16 characters from A-Z, a-z and 0-9.
  explicit TrayDescription(TrayMenu menu);

  const std::string& id() const { return id_; }
  const TrayMenu& menu() const { return menu_; }
  const std::optional<std::string>& tooltip() const { return tooltip_; }

 private:
  std::string id_;
  TrayMenu menu_;
  std::optional<std::string> tooltip_;  // never set by this host: no tip text
};

struct TrayMenuItemChosen {
  std::string item_id;
};
// Left button released over the icon; where the icon is on screen.
struct TrayLeftClick {
  LogicalPosition position;
  LogicalSize size;
};
struct TrayRightClick {
  LogicalPosition position;
  LogicalSize size;
};
struct TrayDoubleClick {
  LogicalPosition position;
  LogicalSize size;
};

struct TrayEvent {
  std::string tray_id;
  std::variant<TrayMenuItemChosen, TrayLeftClick, TrayRightClick, TrayDoubleClick> kind;
};

}  // namespace ulmix::framework
