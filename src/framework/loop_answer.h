#pragma once
// A worker task that needs the loop thread to answer: `start` runs there
// with a function to answer through (at once or later, from the loop), and
// the task waits for that answer. The loop goes on meanwhile.

#include <functional>
#include <future>
#include <memory>

#include "core/util/result.h"
#include "framework/app.h"
#include "framework/window.h"

namespace ulmix::framework {

// Must not be called on the loop thread. Fails with "runtime error: ..."
// when the loop no longer runs or drops `start` unanswered.
template <typename T>
Result<T> await_loop_answer(const AppHandle& app,
                            std::function<void(std::function<void(T)> answer)> start) {
  auto promise = std::make_shared<std::promise<T>>();
  auto answered = promise->get_future();
  auto run = [start = std::move(start), promise] {
    start([promise](T value) { promise->set_value(std::move(value)); });
  };
  if (auto queued = app.run_on_main_thread(std::move(run)); !queued) return queued.error();
  try {
    return answered.get();
  } catch (const std::future_error&) {
    return Error{loop_stopped_error};
  }
}

}  // namespace ulmix::framework
