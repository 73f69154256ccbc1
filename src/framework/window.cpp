#include "framework/window.h"

#include <future>

#include "framework/window_core.h"

namespace ulmix::framework {

const std::string& Window::label() const { return core_->label(); }

Result<void> Window::show() const {
  return core_->on_loop([](WindowCore& core) { core.show_now(); });
}

Result<void> Window::hide() const {
  return core_->on_loop([](WindowCore& core) { core.hide_now(); });
}

Result<void> Window::set_focus() const {
  return core_->on_loop([](WindowCore& core) { core.set_focus_now(); });
}

Result<void> Window::minimize() const {
  return core_->on_loop([](WindowCore& core) { core.minimize_now(); });
}

Result<void> Window::unminimize() const {
  return core_->on_loop([](WindowCore& core) { core.unminimize_now(); });
}

Result<void> Window::iconify() const {
  return core_->on_loop([](WindowCore& core) { core.iconify_now(); });
}

Result<void> Window::eval(std::string script) const {
  return core_->on_loop([script = std::move(script)](WindowCore& core) {
    if (core.native()) core.native()->evaluate_script(script);
  });
}

Result<std::string> Window::url() const {
  auto read = [](WindowCore& core) { return core.native() ? core.native()->url() : std::string(); };
  if (core_->loop().on_loop_thread()) return read(*core_);
  auto promise = std::make_shared<std::promise<std::string>>();
  auto answer = promise->get_future();
  auto queued = core_->on_loop([promise, read](WindowCore& core) { promise->set_value(read(core)); });
  if (!queued) return queued.error();
  try {
    return answer.get();
  } catch (const std::future_error&) {
    // The loop dropped the work without running it: it has stopped.
    return Error{loop_stopped_error};
  }
}

}  // namespace ulmix::framework
