#pragma once
// The workers of the bridge's commands, started by the first task. Any
// thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "framework/task_pool.h"

namespace ulmix::framework {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads) : threads_(threads) {}

  void spawn(std::function<void()> task);

 private:
  const std::size_t threads_;
  std::mutex mutex_;
  std::unique_ptr<TaskPool> pool_;
};

}  // namespace ulmix::framework
