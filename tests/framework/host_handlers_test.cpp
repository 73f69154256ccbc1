// The host's tray and close handlers, driven through the runtime's own
// dispatch so that the events reach them as the backend raises them.

#include <gtest/gtest.h>

#include "framework/runtime_fixture.h"
#include "host/close_handler.h"
#include "host/tray_handler.h"

namespace ulmix::test {
namespace {

using framework::TrayEvent;

// One row: the main window's starting visibility and foreground state, the tray event to raise,
// and the exact backend calls expected.
struct TrayCase {
  const char* name;
  bool visible;
  bool foreground;
  std::function<void(framework::NativeTrayCallbacks&)> raise;
  CallLog calls;
};

// The point and size passed are fixed; no row depends on them.
void left_click(framework::NativeTrayCallbacks& tray) { tray.on_left_click({10, 10}, {24, 24}); }
void right_click(framework::NativeTrayCallbacks& tray) { tray.on_right_click({10, 10}, {24, 24}); }
void double_click(framework::NativeTrayCallbacks& tray) { tray.on_double_click({10, 10}, {24, 24}); }
// The id is captured by value, so the returned callable stays valid after the temporary string is
// gone.
auto menu(std::string id) {
  return [id](framework::NativeTrayCallbacks& tray) { tray.on_menu_item(id); };
}

// Ids are matched exactly: "Show" differs from "show" only in case and must do nothing, as must an
// empty id.
const TrayCase tray_cases[] = {
    {"left_click_hidden_shows_and_focuses", false, false, left_click, {"main.show", "main.request_foreground"}},
    {"left_click_behind_others_only_focuses", true, false, left_click, {"main.request_foreground"}},
    {"left_click_in_front_does_nothing", true, true, left_click, {}},
    {"show_hidden", false, false, menu("show"), {"main.show", "main.request_foreground"}},
    {"show_in_front_does_nothing", true, true, menu("show"), {}},
    {"hide_visible", true, false, menu("hide"), {"main.hide"}},
    {"hide_hidden_does_nothing", false, false, menu("hide"), {}},
    {"unknown_id_does_nothing", false, false, menu("Show"), {}},
    {"empty_id_does_nothing", true, false, menu(""), {}},
    {"right_click_does_nothing", false, false, right_click, {}},
    {"double_click_does_nothing", false, false, double_click, {}},
};

using TrayHandler = RuntimeCases<TrayCase>;

// The whole log must equal the row's calls, so any extra backend call the handler makes also fails
// the row.
TEST_P(TrayHandler, OnMain) {
  const TrayCase& row = GetParam();
  runtime->set_tray_handlers({host::on_tray_event});
  make_window("main", row.visible, false);
  // Set after make_window, so the row decides whether the window already counts as being in front.
  native("main").foreground = row.foreground;
  make_tray();
  row.raise(platform->tray_callbacks);
  EXPECT_EQ(*log, row.calls);
}

// Each instance is named after its row, e.g. Cases/TrayHandler.OnMain/hide_visible.
INSTANTIATE_TEST_SUITE_P(Cases, TrayHandler, ::testing::ValuesIn(tray_cases),
                         [](const auto& row) { return std::string(row.param.name); });

using TrayHandlerEvents = RuntimeFixture;

// Only a window labelled "other" exists, so every event that acts on "main" has nothing to touch.
TEST_F(TrayHandlerEvents, WithoutWindowMainNothingHappens) {
  runtime->set_tray_handlers({host::on_tray_event});
  make_window("other", false, false);
  make_tray();
  left_click(platform->tray_callbacks);
  menu("show")(platform->tray_callbacks);
  menu("hide")(platform->tray_callbacks);
  EXPECT_TRUE(log->empty());
}

TEST_F(TrayHandlerEvents, QuitEndsTheProcessWithZeroAtOnce) {
  // The threadsafe style starts the death test in a fresh run of the test binary, which is needed
  // once the runtime's threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  runtime->set_tray_handlers({host::on_tray_event});
  make_window("main", false, false);
  make_tray();
  // The empty pattern accepts any stderr; only the exit code 0 is checked.
  EXPECT_EXIT(menu("quit")(platform->tray_callbacks), ::testing::ExitedWithCode(0), "");
  // In this process (the death test ran in a child) nothing was touched.
  EXPECT_TRUE(log->empty());
}

// One row: whether a tray exists, whether it is embedded on screen, whether main is visible, and
// the calls expected.
struct CloseCase {
  const char* name;
  bool tray;
  bool embedded;
  bool visible;
  CallLog calls;
};

// A tray that exists but is not embedded is treated as no tray at all: the window is minimised
// instead of hidden.
const CloseCase close_cases[] = {
    {"with_tray_hides", true, true, true, {"main.hide"}},
    {"with_tray_already_hidden_nothing", true, true, false, {}},
    {"without_tray_minimises", false, false, true, {"main.minimize"}},
    {"tray_gone_from_screen_minimises", true, false, true, {"main.minimize"}},
};

using CloseHandler = RuntimeCases<CloseCase>;

// on_close_requested returning true means the close was vetoed and the window kept.
TEST_P(CloseHandler, VetoesEveryCloseRequest) {
  const CloseCase& row = GetParam();
  runtime->set_window_handlers({host::on_close_requested});
  make_window("main", row.visible, true);
  if (row.tray) {
    make_tray();
    platform->tray->embedded = row.embedded;
  }
  EXPECT_TRUE(callbacks("main").on_close_requested()) << "the window must be kept";
  EXPECT_EQ(*log, row.calls);
  // The log is not checked again after the second request; only the veto is.
  EXPECT_TRUE(callbacks("main").on_close_requested()) << "a second request is vetoed again";
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseHandler, ::testing::ValuesIn(close_cases),
                         [](const auto& row) { return std::string(row.param.name); });

using CloseHandlerEvents = RuntimeFixture;

// Focus, blur, resize and file-drop events reach the handler, and none of them may cause a backend
// call.
TEST_F(CloseHandlerEvents, OtherEventsAreIgnored) {
  runtime->set_window_handlers({host::on_close_requested});
  make_window("main", true, true);
  make_tray();
  callbacks("main").on_focused();
  callbacks("main").on_blurred();
  callbacks("main").on_resized({950, 650}, false);
  callbacks("main").on_file_dropped({"/tmp/a"});
  EXPECT_TRUE(log->empty());
}

// The first request hides the window; later ones find it hidden and do nothing, so the log holds
// one hide.
TEST_F(CloseHandlerEvents, HiddenOnceOverSeveralRequests) {
  runtime->set_window_handlers({host::on_close_requested});
  make_window("main", true, true);
  make_tray();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(callbacks("main").on_close_requested());
  EXPECT_EQ(*log, CallLog{"main.hide"});
  // Being vetoed, the window is still in the runtime's table after all three requests.
  EXPECT_TRUE(runtime->find_window("main").has_value());
}

// Without a tray the window is minimised, yet its minimized mark stays false, so the later show
// and set_focus issue no unminimize.
TEST_F(CloseHandlerEvents, MinimisedForWantOfATrayCanStillBeFocused) {
  runtime->set_window_handlers({host::on_close_requested});
  framework::Window window = make_window("main", true, true);
  EXPECT_TRUE(callbacks("main").on_close_requested());
  EXPECT_FALSE(window.core()->marks().minimized);
  // The page's incoming call: show, then set focus, which brings it back.
  EXPECT_TRUE(window.show().ok());
  EXPECT_TRUE(window.set_focus().ok());
  // show on a visible window makes no backend call; set_focus alone asks for the foreground.
  EXPECT_EQ(*log, (CallLog{"main.minimize", "main.request_foreground"}));
}

}  // namespace
}  // namespace ulmix::test
