#pragma once
// The GTK main loop on the process's first thread, and the one place that
// queues work onto it: the framework's EventLoop rides on post_to_main_loop,
// and the backend's own later turns are LoopCallbacks.

#include <glib.h>

#include <chrono>
#include <functional>

#include "core/util/result.h"
#include "platform/linux/glib.handle.h"

namespace ulmix::platform {

// Names the program for the window system (WM class "ulmix"), applies the
// graphics workarounds and connects to the display; an error when there is
// none. The calling thread becomes the loop thread.
Result<void> init_main_loop();

// Runs the loop; `on_started` first, from inside it. Returns only when the
// loop is quit, after which no more work is taken.
void run_main_loop(std::function<void()> on_started);

// Any thread: queues `work` for the loop thread, in call order, also before
// the loop runs. False once the loop no longer runs.
bool post_to_main_loop(std::function<void()> work);

// Debug builds stop the program when this is called off the loop thread.
void expect_main_loop_thread();

// Loop thread: `work` on a later turn of the loop, never inside the callback
// that asks for it. Cancelled when the handle goes first.
class LoopCallback {
 public:
  // Once the loop has nothing more urgent to do.
  static LoopCallback when_idle(std::function<void()> work);
  static LoopCallback after(std::chrono::milliseconds delay, std::function<void()> work);

  LoopCallback() = default;
  LoopCallback(LoopCallback&& other) noexcept = default;
  LoopCallback& operator=(LoopCallback&& other) noexcept;
  ~LoopCallback() { cancel(); }

  // Queued and neither run nor cancelled yet.
  bool pending() const;
  void cancel();

 private:
  explicit LoopCallback(GSource* source) : source_(source) {}
  Handle<GSource, g_source_unref> source_;
};

// Loop thread: `work` once the loop has nothing more urgent to do, whatever
// becomes of the caller.
void run_when_idle(std::function<void()> work);

}  // namespace ulmix::platform
