#pragma once
// The one place window work is moved onto the event-loop thread.

#include <functional>

namespace ulmix::framework {

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  virtual bool on_loop_thread() const = 0;
  // Queue `work` for the loop thread in call order; false when the loop no
  // longer runs.
  virtual bool post(std::function<void()> work) = 0;
};

}  // namespace ulmix::framework
