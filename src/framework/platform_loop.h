#pragma once
// The event loop over the desktop backend, and the backend's one owner: work
// posted through it reaches the backend on the loop thread alone.

#include <functional>
#include <memory>
#include <thread>

#include "core/util/result.h"
#include "framework/desktop.h"
#include "framework/event_loop.h"

namespace ulmix::framework {

class Platform;

class PlatformLoop final : public EventLoop {
 public:
  // Made on the thread that becomes the event-loop thread.
  explicit PlatformLoop(std::unique_ptr<Platform> platform);
  ~PlatformLoop() override;

  bool on_loop_thread() const override;

  // The loop thread: makes the event loop, then runs it (see
  // EventLoopPlatform).
  Result<void> init();
  void run(std::function<void()> on_started);

 protected:
  bool queue(std::function<void()> work) override;
  const Desktop& desktop() const override;

 private:
  std::unique_ptr<Platform> platform_;
  const Desktop desktop_;
  const std::thread::id loop_thread_;
};

}  // namespace ulmix::framework
