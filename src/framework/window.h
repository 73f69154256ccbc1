#pragma once
// A window of the application, as handlers, the bridge and the deep-link
// layer see it: a counted handle that may be copied to and used from any
// thread. The operations are carried out on the event-loop thread: directly
// when called there (done before the call returns, always success), queued
// there in call order from any other thread (EventLoop::invoke).

#include <memory>
#include <string>

#include "core/util/result.h"
#include "framework/event_loop.h"

namespace ulmix::framework {

class WindowCore;

class Window {
 public:
  explicit Window(std::shared_ptr<WindowCore> core) : core_(std::move(core)) {}

  const std::string& label() const;

  // Show: nothing when already visible; else shown and activated, and
  // maximized again when it was maximized. Never restores a minimised window.
  Result<void> show() const;
  // Hide: nothing when already hidden; else off the screen and the taskbar,
  // keeping size, position and state for the next show.
  Result<void> hide() const;
  // Set focus: only a visible window not minimised by minimize() that is not
  // the foreground window is brought forward; never shows or restores.
  Result<void> set_focus() const;
  Result<void> minimize() const;
  Result<void> unminimize() const;
  // Minimise as the user does through the window system: the minimised mark
  // stays as it is, so set focus can still bring the window back.
  Result<void> iconify() const;

  // Hand a script to the current document; the outcome is not awaited.
  Result<void> eval(std::string script) const;
  // The address of the document shown now (waits for the loop when called
  // from another thread).
  Result<std::string> url() const;

  bool operator==(const Window& other) const { return core_ == other.core_; }
  const std::shared_ptr<WindowCore>& core() const { return core_; }

 private:
  std::shared_ptr<WindowCore> core_;
};

}  // namespace ulmix::framework
