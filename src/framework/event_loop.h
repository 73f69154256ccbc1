#pragma once
// The one road to the event-loop thread: every layer that needs work done
// there, from any thread, goes through invoke or invoke_sync. Work that
// takes a `const Desktop&` is handed the desktop backend when it runs there,
// which nothing off the loop thread can reach.

#include <cassert>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/util/result.h"
#include "framework/desktop.h"

namespace ulmix::framework {

// The text every queued operation fails with once the loop no longer runs.
inline constexpr const char* loop_stopped_error = "runtime error: the event loop no longer runs";

namespace detail {

// What invoke_sync gives for work that returns T: Result<T>, and a Result
// as it is, so that the loop's own failure and the work's share one type.
template <typename T>
struct LoopResult {
  using type = Result<T>;
};
template <typename T>
struct LoopResult<Result<T>> {
  using type = Result<T>;
};

template <typename Work>
inline constexpr bool takes_desktop = std::is_invocable_v<Work&, const Desktop&>;

// What work returns, whether it takes the desktop or nothing.
template <typename Work>
using WorkValue = typename std::conditional_t<takes_desktop<Work>, std::invoke_result<Work&, const Desktop&>,
                                              std::invoke_result<Work&>>::type;

}  // namespace detail

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  virtual bool on_loop_thread() const = 0;

  // Debug builds stop the program when this is called off the loop thread.
  void expect_loop_thread() const { assert(on_loop_thread()); }

  // Fire and forget. On the loop thread `work` is done before invoke returns
  // (always success); from any other thread it is queued there, in call
  // order, and fails with loop_stopped_error once the loop no longer runs.
  template <typename Work>
  Result<void> invoke(Work work) {
    auto run = without_arguments(std::move(work));
    if (on_loop_thread()) {
      run();
      return {};
    }
    return invoke_later(std::move(run));
  }

  // Queued for a later turn of the loop even when called on it, so that it
  // runs after the callback that is running now has returned.
  template <typename Work>
  Result<void> invoke_later(Work work) {
    if (!queue(without_arguments(std::move(work)))) return Error{loop_stopped_error};
    return {};
  }

  // Runs `work` on the loop thread and waits for what it returns; at once
  // when called there. Fails with loop_stopped_error when the loop no longer
  // runs or drops the work without running it.
  template <typename Work>
  auto invoke_sync(Work work) -> typename detail::LoopResult<detail::WorkValue<Work>>::type {
    using Value = detail::WorkValue<Work>;
    auto run = without_arguments(std::move(work));
    if (on_loop_thread()) {
      if constexpr (std::is_void_v<Value>) {
        run();
        return {};
      } else {
        return run();
      }
    }
    if constexpr (std::is_void_v<Value>) {
      auto done = invoke_until_answered<bool>([run = std::move(run)](std::function<void(bool)> answer) mutable {
        run();
        answer(true);
      });
      if (!done) return done.error();
      return {};
    } else {
      auto done = invoke_until_answered<Value>(
          [run = std::move(run)](std::function<void(Value)> answer) mutable { answer(run()); });
      if (!done) return done.error();
      return std::move(*done);
    }
  }

  // invoke_sync for work whose answer may come on a later turn of the loop
  // (a dialog's response, say): `start` runs on the loop thread with the
  // function to answer through (after the desktop, when it takes it), and the
  // caller waits for that answer while the loop goes on. Not for the loop
  // thread itself, unless `start` answers before it returns. Fails with
  // loop_stopped_error when the loop no longer runs or drops `start`
  // unanswered.
  template <typename T, typename Start>
  Result<T> invoke_until_answered(Start start) {
    auto promise = std::make_shared<std::promise<T>>();
    auto answered = promise->get_future();
    auto run = [this, start = std::move(start), promise]() mutable {
      std::function<void(T)> answer = [promise](T value) { promise->set_value(std::move(value)); };
      if constexpr (std::is_invocable_v<Start&, const Desktop&, std::function<void(T)>>) {
        start(desktop(), std::move(answer));
      } else {
        start(std::move(answer));
      }
    };
    if (auto queued = invoke(std::move(run)); !queued) return queued.error();
    try {
      return answered.get();
    } catch (const std::future_error&) {
      return Error{loop_stopped_error};
    }
  }

 protected:
  // Queue `work` for the loop thread in call order; false when the loop no
  // longer runs.
  virtual bool queue(std::function<void()> work) = 0;
  // Loop thread: the desktop backend.
  virtual const Desktop& desktop() const = 0;

 private:
  // `work` as a call without arguments; work that takes the desktop gets it
  // when it runs.
  template <typename Work>
  auto without_arguments(Work work) {
    if constexpr (detail::takes_desktop<Work>) {
      return [this, work = std::move(work)]() mutable { return work(desktop()); };
    } else {
      return work;
    }
  }
};

}  // namespace ulmix::framework
