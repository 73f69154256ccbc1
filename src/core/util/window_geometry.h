#pragma once
// A window's sizes and places in logical pixels (scaled by the display's
// factor) and its colour theme, as the window records, the framework and the
// desktop backend all speak of them.

namespace ulmix {

struct LogicalSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

enum class Theme { light, dark };

}  // namespace ulmix
