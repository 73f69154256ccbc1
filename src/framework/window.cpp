/*
 * Forwards each Window operation to the window's core on the event loop. carry_out wraps a
 * WindowCore member-function pointer in a task that holds its own copy of the shared core, so the
 * core lives until the task runs even if every handle is gone. eval posts its task without
 * waiting, while url waits for the loop's answer.
 */
#include "framework/window.h"

#include "framework/window_core.h"

namespace ulmix::framework {
namespace {

Result<void> carry_out(const std::shared_ptr<WindowCore>& core, void (WindowCore::*operation)()) {
  return core->loop().invoke([core, operation] { ((*core).*operation)(); });
}

}  // namespace

const std::string& Window::label() const { return core_->label(); }

Result<void> Window::show() const { return carry_out(core_, &WindowCore::show_now); }

Result<void> Window::hide() const { return carry_out(core_, &WindowCore::hide_now); }

Result<void> Window::set_focus() const { return carry_out(core_, &WindowCore::set_focus_now); }

Result<void> Window::minimize() const { return carry_out(core_, &WindowCore::minimize_now); }

Result<void> Window::unminimize() const { return carry_out(core_, &WindowCore::unminimize_now); }

Result<void> Window::iconify() const { return carry_out(core_, &WindowCore::iconify_now); }

Result<void> Window::eval(std::string script) const {
  return core_->loop().invoke([core = core_, script = std::move(script)] {
    // Once the native window has been detached, the task does nothing with the script.
    if (core->native()) core->native()->evaluate_script(script);
  });
}

Result<std::string> Window::url() const {
  // Gives an empty string when no native window is attached.
  return core_->loop().invoke_sync([core = core_] { return core->native() ? core->native()->url() : std::string(); });
}

}  // namespace ulmix::framework
