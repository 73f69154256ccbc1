#include "framework/message_box.h"

#include <future>
#include <memory>

#include "framework/window_core.h"

namespace ulmix::framework {

Result<bool> ask_user(const AppHandle& app, const std::optional<Window>& owner, MessageDialog dialog) {
  auto answer = std::make_shared<std::promise<bool>>();
  auto answered = answer->get_future();
  auto show = [app, owner, dialog = std::move(dialog), answer]() mutable {
    NativeWindow* native = owner ? owner->core()->native() : nullptr;
    app.platform().show_message_dialog(native, std::move(dialog),
                                       [answer](bool ok) { answer->set_value(ok); });
  };
  if (auto queued = app.run_on_main_thread(std::move(show)); !queued) return queued.error();
  try {
    return answered.get();
  } catch (const std::future_error&) {
    // The loop dropped the box without showing it: it has stopped.
    return Error{loop_stopped_error};
  }
}

}  // namespace ulmix::framework
