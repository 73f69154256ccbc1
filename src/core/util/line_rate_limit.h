#pragma once
// A bound on how often one kind of report line is written, for lines that
// outside input can cause at will: a few at once, a few a second after that,
// and the lines held back counted so that the next one written says how
// many there were.

#include <chrono>
#include <cstdint>
#include <optional>

namespace ulmix {

class LineRateLimit {
 public:
  using Clock = std::chrono::steady_clock;

  // `lines_per_second` on average, up to `burst` (at least 1) at once.
  LineRateLimit(unsigned lines_per_second, unsigned burst);

  // Whether a line may be written at `now`: none when it is to be held back,
  // otherwise how many were held back since the last line written.
  std::optional<std::uint64_t> admit(Clock::time_point now);

 private:
  Clock::duration interval_;   // between two lines on average
  Clock::duration tolerance_;  // how far ahead of that a burst may run
  // When the next line would be due if every line came at the average rate.
  std::optional<Clock::time_point> due_;
  std::uint64_t held_back_ = 0;
};

}  // namespace ulmix
