#pragma once
// Tasks that may wait without end (the update checks, whose requests have no
// time-out), each on a thread of its own, so that none of them holds a worker
// of the pool that the bridge's commands need. Any number may run at once.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/util/result.h"

namespace ulmix::framework {

class OwnThreads {
 public:
  OwnThreads() = default;
  // Joins every thread; a thread that runs this itself (its task let go of
  // the owner's last holder) is left to end on its own.
  ~OwnThreads();
  OwnThreads(const OwnThreads&) = delete;
  OwnThreads& operator=(const OwnThreads&) = delete;

  // Starts `task` on a new thread; fails with the system's text when it
  // cannot make one. Threads whose task has ended are joined here.
  Result<void> start(std::function<void()> task);

 private:
  struct Running {
    std::shared_ptr<const std::atomic<bool>> finished;
    std::jthread thread;
  };

  std::mutex mutex_;
  std::vector<Running> running_;
};

}  // namespace ulmix::framework
