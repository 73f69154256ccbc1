#pragma once
// The state behind a Window handle: the native window (touched only on the
// loop thread) and the visible, maximised and minimised marks under the
// window's own lock, which is never held while the native window is called.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/event_loop.h"
#include "framework/platform/windows.h"

namespace ulmix::framework {

struct WindowMarks {
  bool visible = false;
  bool maximized = false;
  bool minimized = false;
};

class WindowCore {
 public:
  WindowCore(std::string label, std::shared_ptr<EventLoop> loop, WindowMarks initial);

  const std::string& label() const { return label_; }

  // Loop thread: the native window once it is made; reset when destroyed.
  void attach(std::unique_ptr<NativeWindow> native);
  void detach();
  NativeWindow* native() const { return native_.get(); }

  // The operations themselves; loop thread only.
  void show_now();
  void hide_now();
  void set_focus_now();
  void minimize_now();
  void unminimize_now();
  void iconify_now();

  // The window system reported a size change; loop thread.
  void note_resized(bool maximized);

  WindowMarks marks() const;
  EventLoop& loop() const { return *loop_; }

 private:
  const std::string label_;
  std::shared_ptr<EventLoop> loop_;
  mutable std::mutex mutex_;
  WindowMarks marks_;
  std::unique_ptr<NativeWindow> native_;
};

class Window;

// Loop thread: the native window a box or chooser is modal to; none without
// an owner or once the owner's native window is gone.
NativeWindow* native_owner(const std::optional<Window>& owner);

}  // namespace ulmix::framework
