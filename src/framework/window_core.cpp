/*
 * Carries out window operations on the loop thread and keeps the visible, maximised and minimised
 * marks in step with them. Each operation first changes the marks under the mutex, releases the
 * lock, then calls the native window, so marks() from another thread never waits on a native call.
 * show and hide compare against the old visible mark and skip the native call when nothing
 * changes. The marks are updated even while no native window is attached.
 */
#include "framework/window_core.h"

#include "framework/window.h"

namespace ulmix::framework {

WindowCore::WindowCore(std::string label, std::shared_ptr<EventLoop> loop, WindowMarks initial)
    : label_(std::move(label)), loop_(std::move(loop)), marks_(initial) {}

void WindowCore::attach(std::unique_ptr<NativeWindow> native) { native_ = std::move(native); }

void WindowCore::detach() { native_.reset(); }

void WindowCore::show_now() {
  loop_->expect_loop_thread();
  bool changed;
  bool maximized;
  {
    std::lock_guard lock(mutex_);
    changed = !marks_.visible;
    marks_.visible = true;
    maximized = marks_.maximized;
  }
  if (!changed || !native_) return;
  native_->show();
  // A window hidden while maximized comes back maximized.
  if (maximized) native_->show_maximized();
}

void WindowCore::hide_now() {
  loop_->expect_loop_thread();
  bool changed;
  {
    std::lock_guard lock(mutex_);
    changed = marks_.visible;
    marks_.visible = false;
  }
  if (!changed || !native_) return;
  native_->hide();
}

void WindowCore::set_focus_now() {
  loop_->expect_loop_thread();
  WindowMarks now = marks();
  if (!now.visible || now.minimized || !native_) return;
  if (native_->is_foreground()) return;
  // When the first request for the foreground is refused, the backend is prepared and asked once
  // more, and the second outcome is not examined.
  if (native_->request_foreground()) return;
  native_->prepare_foreground_retry();
  native_->request_foreground();
}

void WindowCore::minimize_now() {
  loop_->expect_loop_thread();
  {
    std::lock_guard lock(mutex_);
    marks_.minimized = true;
  }
  if (native_) native_->minimize();
}

void WindowCore::unminimize_now() {
  loop_->expect_loop_thread();
  {
    std::lock_guard lock(mutex_);
    marks_.minimized = false;
  }
  if (native_) native_->unminimize();
}

void WindowCore::iconify_now() {
  // Leaves the minimised mark as it is, unlike minimize_now, so set_focus_now is not blocked
  // afterwards.
  loop_->expect_loop_thread();
  if (native_) native_->minimize();
}

void WindowCore::note_resized(bool maximized) {
  std::lock_guard lock(mutex_);
  // Kept so that a window hidden while maximised comes back maximised in show_now.
  marks_.maximized = maximized;
}

WindowMarks WindowCore::marks() const {
  std::lock_guard lock(mutex_);
  return marks_;
}

NativeWindow* native_owner(const std::optional<Window>& owner) {
  return owner ? owner->core()->native() : nullptr;
}

}  // namespace ulmix::framework
