#pragma once
// A small fixed set of worker threads for the tasks of the bridge's commands;
// tasks run in no fixed order among themselves. Nothing that waits for a
// person or another program belongs here: such work is started on the loop
// and answered from the loop's callback.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace ulmix::framework {

class TaskPool {
 public:
  explicit TaskPool(std::size_t threads);
  // Asks every worker to stop; each runs what is still queued, then ends,
  // and is joined.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void submit(std::function<void()> task);

 private:
  void work(const std::stop_token& stop);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<std::function<void()>> queue_;
  // Last: the workers are stopped and joined before the queue they read goes.
  std::vector<std::jthread> workers_;
};

}  // namespace ulmix::framework
