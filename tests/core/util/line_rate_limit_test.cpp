/*
 * Tests LineRateLimit::admit. It either admits a line and returns how many lines it refused since
 * the last admitted one, or refuses the line with nullopt. The trace for LineRateLimit(2, 3) shows
 * three lines at once, then one every half second, refilling to no more than three after a pause.
 */
#include "core/util/line_rate_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace ulmix {
namespace {

using namespace std::chrono_literals;

TEST(LineRateLimit, LetsABurstThroughThenAFewASecondCountingTheRest) {
  LineRateLimit limit(2, 3);
  // Starting 100 s after the clock's epoch leaves room to step back 5 s.
  const auto start = LineRateLimit::Clock::time_point{} + 100s;
  struct Step {
    std::chrono::milliseconds at;
    std::optional<std::uint64_t> admitted;
  };
  // At 500 ms one line has come back and the three refused lines are reported; at 1000 ms the next
  // line returns 1, for the one refused at 600 ms.
  const std::vector<Step> steps = {
      {0ms, 0},          {0ms, 0},    {0ms, 0},  // the burst
      {0ms, std::nullopt}, {100ms, std::nullopt}, {499ms, std::nullopt},
      {500ms, 3},                                // one line a half second, counting the three
      {600ms, std::nullopt},
      {1000ms, 1},
      {10000ms, 0},      {10000ms, 0}, {10000ms, 0},  // full again after a pause, never more
      {10000ms, std::nullopt},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(limit.admit(start + step.at), step.admitted) << step.at.count() << " ms";
  }
}

TEST(LineRateLimit, AClockGoingBackGivesNothingExtra) {
  LineRateLimit limit(1, 1);
  const auto start = LineRateLimit::Clock::time_point{} + 100s;
  EXPECT_EQ(limit.admit(start), 0u);
  // A time that goes back is refused and adds nothing, so the next line is admitted only a full
  // second after the first and reports the two refused.
  EXPECT_EQ(limit.admit(start - 5s), std::nullopt);
  EXPECT_EQ(limit.admit(start + 500ms), std::nullopt);
  EXPECT_EQ(limit.admit(start + 1s), 2u);
}

}  // namespace
}  // namespace ulmix
