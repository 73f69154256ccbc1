/*
 * The first spawn creates the TaskPool under the mutex, and every spawn submits its task to it.
 */
#include "framework/worker_pool.h"

namespace ulmix::framework {

void WorkerPool::spawn(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (!pool_) pool_ = std::make_unique<TaskPool>(threads_);
  pool_->submit(std::move(task));
}

}  // namespace ulmix::framework
