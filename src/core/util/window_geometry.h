#pragma once
// A window's sizes and places in logical pixels (scaled by the display's
// factor) and its colour theme, as the window records, the framework and the
// desktop backend all speak of them.

#include "core/util/result.h"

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

// X11 and GDK keep window coordinates in 16 signed bits, and a window
// manager handed more may fail outright: a side is at most the largest
// coordinate, in screen pixels, and a position between the two.
inline constexpr double smallest_window_coordinate = -32768;
inline constexpr double largest_window_coordinate = 32767;

// The size with each side within 1 to largest_window_coordinate screen
// pixels at `scale_factor` screen pixels a logical one; an error for a side
// that is not a finite number.
Result<LogicalSize> bounded_window_size(LogicalSize size, double scale_factor = 1);

// The position with each coordinate within smallest_window_coordinate to
// largest_window_coordinate screen pixels; an error for one that is not a
// finite number.
Result<LogicalPosition> bounded_window_position(LogicalPosition position, double scale_factor = 1);

// One finite coordinate brought within the same range.
double bounded_window_coordinate(double coordinate, double scale_factor = 1);

// The size with no side longer than `extent`'s, and none shorter than 1.
LogicalSize size_within(LogicalSize size, LogicalSize extent);

}  // namespace ulmix
