/*
 * Clamps window sizes and positions in logical pixels so that, once multiplied by the scale
 * factor, they stay within the header's 16-bit screen range. The size and position functions
 * return an error for a non-finite input and clamp otherwise; bounded_window_coordinate and
 * size_within clamp without that check.
 */
#include "core/util/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace ulmix {
namespace {

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// A factor that is no number, or none above zero, counts as 1.
double usable(double scale_factor) { return scale_factor > 0 && std::isfinite(scale_factor) ? scale_factor : 1; }

}  // namespace

Result<LogicalSize> bounded_window_size(LogicalSize size, double scale_factor) {
  if (!finite(size.width, size.height)) return Error{"a window size must be a finite number"};
  // Example: at factor 2 the largest side is floor(32767 / 2) = 16383; the max with 1 keeps the
  // upper bound from dropping below the lower one for huge factors.
  const double largest = std::max(1.0, std::floor(largest_window_coordinate / usable(scale_factor)));
  return LogicalSize{std::clamp(size.width, 1.0, largest), std::clamp(size.height, 1.0, largest)};
}

Result<LogicalPosition> bounded_window_position(LogicalPosition position, double scale_factor) {
  if (!finite(position.x, position.y)) return Error{"a window position must be a finite number"};
  return LogicalPosition{bounded_window_coordinate(position.x, scale_factor),
                         bounded_window_coordinate(position.y, scale_factor)};
}

double bounded_window_coordinate(double coordinate, double scale_factor) {
  // At factor 2 the range is -16384 to 16383.
  const double scale = usable(scale_factor);
  // Whole logical pixels, which stay within the range once scaled.
  return std::clamp(coordinate, std::ceil(smallest_window_coordinate / scale),
                    std::floor(largest_window_coordinate / scale));
}

LogicalSize size_within(LogicalSize size, LogicalSize extent) {
  // An extent side below 1 still leaves the upper bound at 1, so clamp's bounds stay ordered.
  return LogicalSize{std::clamp(size.width, 1.0, std::max(1.0, extent.width)),
                     std::clamp(size.height, 1.0, std::max(1.0, extent.height))};
}

}  // namespace ulmix
