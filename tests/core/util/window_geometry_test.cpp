#include "core/util/window_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ulmix {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
const double not_a_number = std::nan("");

TEST(WindowGeometry, SizesAreKeptWithinWhatTheWindowSystemHolds) {
  struct Row {
    LogicalSize asked;
    double scale;
    LogicalSize kept;
  };
  const std::vector<Row> rows = {
      {{950, 650}, 1, {950, 650}},
      {{1e9, 1e9}, 1, {32767, 32767}},
      {{1e308, 20}, 1, {32767, 20}},
      {{32767, 32768}, 1, {32767, 32767}},
      {{0.25, -3}, 1, {1, 1}},
      {{-1e308, 0}, 1, {1, 1}},
      // Sides count in screen pixels: half as many logical ones at twice the scale.
      {{1e9, 3000}, 2, {16383, 3000}},
      {{20000, 16383}, 2, {16383, 16383}},
      {{1e9, 10}, 0, {32767, 10}},
      {{1e9, 10}, not_a_number, {32767, 10}},
  };
  for (const auto& row : rows) {
    auto kept = bounded_window_size(row.asked, row.scale);
    ASSERT_TRUE(kept) << row.asked.width << " x " << row.asked.height;
    EXPECT_EQ(*kept, row.kept) << row.asked.width << " x " << row.asked.height << " at " << row.scale;
  }
}

TEST(WindowGeometry, PositionsAreKeptWithinWhatTheWindowSystemHolds) {
  struct Row {
    LogicalPosition asked;
    double scale;
    LogicalPosition kept;
  };
  const std::vector<Row> rows = {
      {{10.5, -20}, 1, {10.5, -20}},
      {{-2147483648.0, 2147483648.0}, 1, {-32768, 32767}},
      {{-1e300, 1e300}, 1, {-32768, 32767}},
      {{-32768, 32767}, 1, {-32768, 32767}},
      {{-1e300, 1e300}, 2, {-16384, 16383}},
  };
  for (const auto& row : rows) {
    auto kept = bounded_window_position(row.asked, row.scale);
    ASSERT_TRUE(kept) << row.asked.x << ", " << row.asked.y;
    EXPECT_EQ(*kept, row.kept) << row.asked.x << ", " << row.asked.y << " at " << row.scale;
  }
}

TEST(WindowGeometry, SizesAreKeptWithinAnExtent) {
  const LogicalSize screen{1280, 800};
  EXPECT_EQ(size_within({950, 650}, screen), (LogicalSize{950, 650}));
  EXPECT_EQ(size_within({32767, 300}, screen), (LogicalSize{1280, 300}));
  EXPECT_EQ(size_within({0.5, 32767}, screen), (LogicalSize{1, 800}));
  EXPECT_EQ(size_within({500, 500}, {0, -4}), (LogicalSize{1, 1}));
}

TEST(WindowGeometry, NumbersThatAreNotFiniteAreRefused) {
  for (double bad : {not_a_number, infinity, -infinity}) {
    auto size = bounded_window_size({800, bad});
    ASSERT_FALSE(size) << bad;
    EXPECT_EQ(size.error().message, "a window size must be a finite number");
    auto position = bounded_window_position({bad, 0});
    ASSERT_FALSE(position) << bad;
    EXPECT_EQ(position.error().message, "a window position must be a finite number");
  }
}

}  // namespace
}  // namespace ulmix
