// The visible, maximised and minimised marks of show, hide and set focus.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/runtime_fixture.h"

namespace ulmix::test {
namespace {

// The two resized values are not calls on the Window but the backend's resize callback, which
// changes the maximised mark the way the window system would.
enum class Op { show, hide, set_focus, minimize, unminimize, resized_maximized, resized_normal };

// visible, maximized and foreground set the starting state, and refusals goes to the fake native
// window. calls is the exact log expected after every op has run.
struct MarksCase {
  const char* name;
  bool visible;
  bool maximized;
  bool foreground;
  int refusals;
  std::vector<Op> ops;
  CallLog calls;
};

// Read together, the rows say that show on a hidden maximised window adds show_maximized, and that
// show on a visible window or hide on a hidden one logs nothing. set_focus logs nothing on a
// hidden, minimised or already foreground window. A refused foreground request gets one
// prepare_foreground_retry and one more request, and no more even with five refusals.
const MarksCase marks_cases[] = {
    {"show_hidden", false, false, false, 0, {Op::show}, {"main.show"}},
    {"show_hidden_maximized", false, true, false, 0, {Op::show}, {"main.show", "main.show_maximized"}},
    {"show_visible_does_nothing", true, true, false, 0, {Op::show}, {}},
    {"hide_visible", true, false, false, 0, {Op::hide}, {"main.hide"}},
    {"hide_hidden_does_nothing", false, false, false, 0, {Op::hide}, {}},
    {"hide_then_show_restores_maximized", true, true, false, 0, {Op::hide, Op::show},
     {"main.hide", "main.show", "main.show_maximized"}},
    {"hide_twice_hides_once", true, false, false, 0, {Op::hide, Op::hide}, {"main.hide"}},
    {"set_focus_brings_forward", true, false, false, 0, {Op::set_focus}, {"main.request_foreground"}},
    {"set_focus_on_foreground_does_nothing", true, false, true, 0, {Op::set_focus}, {}},
    {"set_focus_hidden_does_nothing", false, false, false, 0, {Op::set_focus}, {}},
    {"set_focus_minimised_does_nothing", true, false, false, 0, {Op::minimize, Op::set_focus},
     {"main.minimize"}},
    {"set_focus_after_unminimize", true, false, false, 0, {Op::minimize, Op::unminimize, Op::set_focus},
     {"main.minimize", "main.unminimize", "main.request_foreground"}},
    {"set_focus_refused_retries_once", true, false, false, 1, {Op::set_focus},
     {"main.request_foreground", "main.prepare_foreground_retry", "main.request_foreground"}},
    {"set_focus_refused_twice_gives_up", true, false, false, 5, {Op::set_focus},
     {"main.request_foreground", "main.prepare_foreground_retry", "main.request_foreground"}},
    {"show_never_restores_minimised", true, false, false, 0, {Op::minimize, Op::hide, Op::show},
     {"main.minimize", "main.hide", "main.show"}},
    {"show_then_set_focus_sees_visible", false, false, false, 0, {Op::show, Op::set_focus},
     {"main.show", "main.request_foreground"}},
    {"leaving_maximized_clears_the_mark", true, true, false, 0,
     {Op::resized_normal, Op::hide, Op::show}, {"main.hide", "main.show"}},
    {"becoming_maximized_sets_the_mark", true, false, false, 0,
     {Op::resized_maximized, Op::hide, Op::show}, {"main.hide", "main.show", "main.show_maximized"}},
};

using WindowMarks = RuntimeCases<MarksCase>;

// Called from the test thread, each operation reaches the log at once, unlike the queued path
// tested below.
TEST_P(WindowMarks, OnTheLoopThread) {
  const MarksCase& row = GetParam();
  framework::Window window = make_window("main", row.visible, row.maximized);
  native("main").foreground = row.foreground;
  native("main").refusals = row.refusals;
  for (Op op : row.ops) {
    Result<void> done;
    switch (op) {
      case Op::show: done = window.show(); break;
      case Op::hide: done = window.hide(); break;
      case Op::set_focus: done = window.set_focus(); break;
      case Op::minimize: done = window.minimize(); break;
      case Op::unminimize: done = window.unminimize(); break;
      case Op::resized_maximized: callbacks("main").on_resized({1920, 1080}, true); break;
      case Op::resized_normal: callbacks("main").on_resized({950, 650}, false); break;
    }
    // For the resize ops done is never assigned, so this check relies on a default-made
    // Result<void> being ok.
    EXPECT_TRUE(done.ok());
  }
  EXPECT_EQ(*log, row.calls);
}

// The row's name becomes the test name's suffix, so each name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WindowMarks, ::testing::ValuesIn(marks_cases),
                         [](const auto& row) { return std::string(row.param.name); });

using WindowOperations = RuntimeFixture;

// The window starts hidden with the maximised mark. The other thread only queues, and run_posted
// then runs the four calls in order, each show adding show_maximized and set_focus seeing the
// window the first show made visible.
TEST_F(WindowOperations, FromAnotherThreadAreQueuedInCallOrder) {
  framework::Window window = make_window("main", false, true);
  std::thread other([&] {
    EXPECT_TRUE(window.show().ok());
    EXPECT_TRUE(window.set_focus().ok());
    EXPECT_TRUE(window.hide().ok());
    EXPECT_TRUE(window.show().ok());
  });
  other.join();
  EXPECT_TRUE(log->empty()) << "carried out before the loop ran";
  // The mark is still false because the queued show has not run yet, not because it was dropped.
  EXPECT_FALSE(window.core()->marks().visible);
  platform->run_posted();
  EXPECT_EQ(*log, (CallLog{"main.show", "main.show_maximized", "main.request_foreground", "main.hide",
                           "main.show", "main.show_maximized"}));
}

// With the fake's stopped flag set, every call from another thread must fail with a message that
// starts with "runtime error: ", url included, and none may reach the backend.
TEST_F(WindowOperations, FailOnceTheLoopNoLongerRuns) {
  framework::Window window = make_window("main");
  platform->stopped = true;
  std::thread other([&] {
    for (auto result : {window.show(), window.hide(), window.set_focus(), window.eval("1")}) {
      ASSERT_FALSE(result.ok());
      // rfind from position 0 returns 0 only when the message starts with the prefix.
      EXPECT_EQ(result.error().message.rfind("runtime error: ", 0), 0u) << result.error().message;
    }
    auto url = window.url();
    ASSERT_FALSE(url.ok());
    EXPECT_EQ(url.error().message.rfind("runtime error: ", 0), 0u);
  });
  other.join();
  EXPECT_TRUE(log->empty());
}

// On the loop thread the stopped flag makes no difference: hide runs directly and is logged.
TEST_F(WindowOperations, OnTheLoopThreadTheyNeverFailEvenWhenTheLoopStopped) {
  framework::Window window = make_window("main");
  platform->stopped = true;
  EXPECT_TRUE(window.hide().ok());
  EXPECT_EQ(*log, CallLog{"main.hide"});
}

// url() blocks the other thread until the loop answers, so the test thread keeps running posted
// work until answered flips; without run_posted here the loop would never end.
TEST_F(WindowOperations, UrlFromAnotherThreadWaitsForTheLoop) {
  framework::Window window = make_window("main");
  native("main").current_url = "http://localhost:5000/meeting?room=1";
  // Starting from an error ensures that a passing check saw the value the other thread wrote.
  Result<std::string> url = Error{"not read"};
  std::atomic<bool> answered = false;
  std::thread other([&] {
    url = window.url();
    answered = true;
  });
  while (!answered) {
    platform->run_posted();
    std::this_thread::yield();
  }
  other.join();
  EXPECT_EQ(*url, "http://localhost:5000/meeting?room=1");
}

}  // namespace
}  // namespace ulmix::test
