// What a page may ask of windows is bounded: how many are open at once, and
// the sizes and places a record gives them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/runtime_fixture.h"
#include "framework/window_description.h"

namespace ulmix::test {
namespace {

using WindowCap = RuntimeFixture;

// Sixteen windows, w0 to w15, fill every slot; the seventeenth must be refused before the backend
// is asked, so the log cleared by make_window stays empty.
TEST_F(WindowCap, SixteenWindowsAreOpenAtMostAndAClosedOneMakesRoom) {
  for (int i = 0; i < 16; ++i) make_window("w" + std::to_string(i));
  auto seventeenth = runtime->create_window_now(resolved("one more"));
  ASSERT_FALSE(seventeenth.ok());
  EXPECT_EQ(seventeenth.error().message, "too many windows: at most 16 may be open at once");
  EXPECT_EQ(*log, CallLog{}) << "the backend was asked for a window";
  EXPECT_EQ(runtime->window_labels().size(), 16u);

  // Firing w3's destroy callback, as the backend would, frees one of the sixteen slots.
  callbacks("w3").on_destroyed();
  EXPECT_TRUE(runtime->create_window_now(resolved("one more")).ok());
}

// Sizes are clamped into 1 to 32767 and places into -32768 to 32767: width 1e9 becomes 32767,
// height 0 and min height -5 become 1, min width 1e308 and max width 40000 become 32767, x
// -2147483648 becomes -32768, y 1e300 becomes 32767, and max height 500 is kept.
TEST(WindowRecordBounds, SizesAndPlacesAreKeptWithinWhatTheWindowSystemHolds) {
  WindowSettings settings;
  settings.width = 1e9;
  settings.height = 0;
  settings.min_width = 1e308;
  settings.min_height = -5;
  settings.max_width = 40000;
  settings.max_height = 500;
  settings.x = -2147483648.0;
  settings.y = 1e300;
  auto window = framework::resolve_window(settings, parse_location("http://localhost:5000/"), {});
  ASSERT_TRUE(window.ok()) << window.error().message;
  const auto& attributes = window->attributes;
  EXPECT_EQ(attributes.size, (LogicalSize{32767, 1}));
  EXPECT_EQ(attributes.min_size, (LogicalSize{32767, 1}));
  EXPECT_EQ(attributes.max_size, (LogicalSize{32767, 500}));
  EXPECT_EQ(attributes.position, (LogicalPosition{-32768, 32767}));

  // With 2 as the last argument, the upper bounds become 16383 and the lowest place -16384, while
  // the height of 1 stays 1.
  auto doubled = framework::resolve_window(settings, parse_location("http://localhost:5000/"), {}, 2);
  ASSERT_TRUE(doubled.ok()) << doubled.error().message;
  EXPECT_EQ(doubled->attributes.size, (LogicalSize{16383, 1}));
  EXPECT_EQ(doubled->attributes.position, (LogicalPosition{-16384, 16383}));
}

// A NaN min width fails the whole resolve instead of being clamped, even though the min height
// beside it is valid.
TEST(WindowRecordBounds, NumbersThatAreNotFiniteAreRefused) {
  WindowSettings settings;
  settings.min_width = std::nan("");
  settings.min_height = 10;
  auto window = framework::resolve_window(settings, parse_location("http://localhost:5000/"), {});
  ASSERT_FALSE(window.ok());
  EXPECT_EQ(window.error().message, "a window size must be a finite number");
}

}  // namespace
}  // namespace ulmix::test
