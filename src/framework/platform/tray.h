#pragma once
// The tray icon and its menu.
// One area of the platform interface (framework/platform.h, whose rules
// hold here too).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/util/result.h"
#include "core/util/window_geometry.h"
#include "framework/platform/picture.h"

namespace ulmix::framework {

// The tray menu as the backend shows it.
struct NativeTrayMenuItem {
  std::string id;
  std::string title;
};
struct NativeTraySeparator {};
using NativeTrayMenuEntry = std::variant<NativeTrayMenuItem, NativeTraySeparator>;

struct NativeTrayDescription {
  RgbaImageView picture;
  std::string title;                   // the program's name, where a tray names its icons
  std::optional<std::string> tooltip;  // none: no tip text
  std::vector<NativeTrayMenuEntry> menu;
};

struct NativeTrayCallbacks {
  // Button released over the icon: the icon's position and size on screen.
  std::function<void(LogicalPosition, LogicalSize)> on_left_click;
  // Right button released; the backend opens the menu right after this.
  std::function<void(LogicalPosition, LogicalSize)> on_right_click;
  std::function<void(LogicalPosition, LogicalSize)> on_double_click;
  std::function<void(std::string item_id)> on_menu_item;
  // The icon appeared in or left every tray that shows it (a tray or a
  // StatusNotifierItem host was started or stopped).
  std::function<void(bool embedded)> on_embedded_changed;
};

class NativeTray {
 public:
  virtual ~NativeTray() = default;
  // Whether a tray or a StatusNotifierItem host shows the icon now.
  virtual bool is_embedded() = 0;
};

class TrayPlatform {
 public:
  // The reason is the text after "failed to build tray: " when no tray icon
  // can be made (no tray on the screen, for instance).
  virtual Result<std::unique_ptr<NativeTray>> create_tray(NativeTrayDescription description,
                                                          NativeTrayCallbacks callbacks) = 0;

 protected:
  ~TrayPlatform() = default;
};

}  // namespace ulmix::framework
