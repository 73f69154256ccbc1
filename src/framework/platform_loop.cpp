/*
 * Wraps one owned Platform as the EventLoop. The constructor records the calling thread, and init,
 * run and desktop demand that thread. queue alone skips the check and hands work straight to the
 * platform's post.
 */
#include "framework/platform_loop.h"

#include "framework/platform.h"

namespace ulmix::framework {

PlatformLoop::PlatformLoop(std::unique_ptr<Platform> platform)
    : platform_(std::move(platform)),
      desktop_{*platform_, *platform_, *platform_, *platform_, *platform_, *platform_, *platform_},
      loop_thread_(std::this_thread::get_id()) {}

PlatformLoop::~PlatformLoop() = default;

bool PlatformLoop::on_loop_thread() const { return std::this_thread::get_id() == loop_thread_; }

Result<void> PlatformLoop::init() {
  expect_loop_thread();
  return platform_->init_event_loop();
}

void PlatformLoop::run(std::function<void()> on_started) {
  expect_loop_thread();
  platform_->run_event_loop(std::move(on_started));
}

bool PlatformLoop::queue(std::function<void()> work) { return platform_->post(std::move(work)); }

const Desktop& PlatformLoop::desktop() const {
  expect_loop_thread();
  return desktop_;
}

}  // namespace ulmix::framework
