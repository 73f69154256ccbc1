#pragma once
// The one road to the event-loop thread: every layer that needs work done
// there, from any thread, goes through invoke or invoke_sync.

#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/util/result.h"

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

}  // namespace detail

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  virtual bool on_loop_thread() const = 0;

  // Fire and forget. On the loop thread `work` is done before invoke returns
  // (always success); from any other thread it is queued there, in call
  // order, and fails with loop_stopped_error once the loop no longer runs.
  Result<void> invoke(std::function<void()> work) {
    if (on_loop_thread()) {
      work();
      return {};
    }
    return invoke_later(std::move(work));
  }

  // Queued for a later turn of the loop even when called on it, so that it
  // runs after the callback that is running now has returned.
  Result<void> invoke_later(std::function<void()> work) {
    if (!queue(std::move(work))) return Error{loop_stopped_error};
    return {};
  }

  // Runs `work` on the loop thread and waits for what it returns; at once
  // when called there. Fails with loop_stopped_error when the loop no longer
  // runs or drops the work without running it.
  template <typename Work>
  auto invoke_sync(Work work) -> typename detail::LoopResult<std::invoke_result_t<Work&>>::type {
    using Value = std::invoke_result_t<Work&>;
    if (on_loop_thread()) {
      if constexpr (std::is_void_v<Value>) {
        work();
        return {};
      } else {
        return work();
      }
    }
    if constexpr (std::is_void_v<Value>) {
      auto done = invoke_until_answered<bool>([work = std::move(work)](std::function<void(bool)> answer) mutable {
        work();
        answer(true);
      });
      if (!done) return done.error();
      return {};
    } else {
      auto done = invoke_until_answered<Value>(
          [work = std::move(work)](std::function<void(Value)> answer) mutable { answer(work()); });
      if (!done) return done.error();
      return std::move(*done);
    }
  }

  // invoke_sync for work whose answer may come on a later turn of the loop
  // (a dialog's response, say): `start` runs on the loop thread with the
  // function to answer through, and the caller waits for that answer while
  // the loop goes on. Not for the loop thread itself, unless `start` answers
  // before it returns. Fails with loop_stopped_error when the loop no longer
  // runs or drops `start` unanswered.
  template <typename T>
  Result<T> invoke_until_answered(std::function<void(std::function<void(T)> answer)> start) {
    auto promise = std::make_shared<std::promise<T>>();
    auto answered = promise->get_future();
    auto run = [start = std::move(start), promise] {
      start([promise](T value) { promise->set_value(std::move(value)); });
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
};

}  // namespace ulmix::framework
