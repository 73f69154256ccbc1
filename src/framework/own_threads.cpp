#include "framework/own_threads.h"

#include <algorithm>
#include <system_error>

namespace ulmix::framework {

OwnThreads::~OwnThreads() {
  std::lock_guard lock(mutex_);
  for (Running& running : running_) {
    if (running.thread.get_id() == std::this_thread::get_id()) running.thread.detach();
  }
}

Result<void> OwnThreads::start(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  std::erase_if(running_, [](const Running& running) { return running.finished->load(); });
  auto finished = std::make_shared<std::atomic<bool>>(false);
  // Room first: a thread once started is never given up.
  running_.reserve(running_.size() + 1);
  try {
    std::jthread thread([task = std::move(task), finished]() mutable {
      task();
      // What the task holds goes before the thread counts as finished.
      task = nullptr;
      finished->store(true);
    });
    running_.push_back(Running{finished, std::move(thread)});
  } catch (const std::system_error& failure) {
    return Error{failure.code().message()};
  }
  return {};
}

}  // namespace ulmix::framework
