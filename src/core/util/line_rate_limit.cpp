#include "core/util/line_rate_limit.h"

#include <algorithm>
#include <utility>

namespace ulmix {

LineRateLimit::LineRateLimit(unsigned lines_per_second, unsigned burst)
    : interval_(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                std::max(lines_per_second, 1u)),
      tolerance_(interval_ * (std::max(burst, 1u) - 1)) {}

// Counted in whole clock ticks, so that a line is never held back by a
// rounding error.
std::optional<std::uint64_t> LineRateLimit::admit(Clock::time_point now) {
  if (due_ && now < *due_ - tolerance_) {
    ++held_back_;
    return std::nullopt;
  }
  due_ = std::max(due_.value_or(now), now) + interval_;
  return std::exchange(held_back_, 0);
}

}  // namespace ulmix
