#pragma once
// The desktop's event loop.
// One area of the platform interface (framework/platform.h, whose rules
// hold here too).

#include <functional>

#include "core/util/result.h"

namespace ulmix::framework {

// The event loop on the process's first thread. The framework's EventLoop
// alone drives it.
class EventLoopPlatform {
 public:
  // Make the event loop on the calling thread (the process's first thread)
  // and connect to the display; an error when there is none.
  virtual Result<void> init_event_loop() = 0;
  // Run the event loop; `on_started` is called once from inside the loop
  // before anything else it dispatches. Does not return while the loop runs.
  virtual void run_event_loop(std::function<void()> on_started) = 0;
  // Any thread: queue `work` for the event-loop thread, in call order; works
  // before the loop runs too. False when the loop no longer runs.
  virtual bool post(std::function<void()> work) = 0;

 protected:
  ~EventLoopPlatform() = default;
};

}  // namespace ulmix::framework
