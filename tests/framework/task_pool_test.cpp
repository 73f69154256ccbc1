// The worker pool: its threads run side by side, and ending the pool runs
// what is still queued before its threads are joined.

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <future>
#include <thread>

#include "framework/task_pool.h"

namespace ulmix::test {
namespace {

TEST(TaskPool, WorkersRunSideBySide) {
  constexpr std::size_t workers = 4;
  // Each task waits for all the others at the barrier: the pool gets past it
  // only with every worker busy at once.
  std::barrier all_busy(static_cast<std::ptrdiff_t>(workers));
  std::atomic<int> passed{0};
  {
    framework::TaskPool pool(workers);
    for (std::size_t i = 0; i < workers; ++i) {
      pool.submit([&] {
        all_busy.arrive_and_wait();
        ++passed;
      });
    }
  }
  EXPECT_EQ(passed.load(), static_cast<int>(workers));
}

TEST(TaskPool, EndingRunsWhatIsStillQueued) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> ran{0};
  std::thread releaser;
  {
    framework::TaskPool pool(2);
    // Both workers held, so that the rest is still queued when the pool ends.
    for (int i = 0; i < 2; ++i) pool.submit([released, &ran] {
      released.wait();
      ++ran;
    });
    for (int i = 0; i < 10; ++i) pool.submit([&ran] { ++ran; });
    releaser = std::thread([&release] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      release.set_value();
    });
  }
  EXPECT_EQ(ran.load(), 12);
  releaser.join();
}

}  // namespace
}  // namespace ulmix::test
