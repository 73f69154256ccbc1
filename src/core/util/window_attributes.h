#pragma once
// The attributes of a window that a window record gives and the desktop
// backend applies as they are, declared once for both. The defaults are the
// framework's own, those of a record that names none of them.

#include <optional>
#include <string>

#include "core/util/window_geometry.h"

namespace ulmix {

struct WindowAttributes {
  std::string title = "Velmo App";
  bool visible = true;
  bool resizable = true;
  bool fullscreen = false;
  bool decorations = true;
  bool maximized = false;
  bool always_on_top = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool transparent = false;
  std::optional<Theme> theme;  // none: follow the desktop's setting
  bool closable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool center = false;

  friend bool operator==(const WindowAttributes&, const WindowAttributes&) = default;
};

}  // namespace ulmix
