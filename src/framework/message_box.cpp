/*
 * Shows a message dialog through the desktop backend, and lets another thread wait for its bool
 * answer.
 */
#include "framework/message_box.h"

#include "framework/app.h"
#include "framework/window_core.h"

namespace ulmix::framework {

void show_message_box(const Desktop& desktop, const std::optional<Window>& owner, MessageDialog dialog,
                      std::function<void(bool)> on_answer) {
  desktop.dialogs.show_message_dialog(native_owner(owner), std::move(dialog), std::move(on_answer));
}

Result<bool> ask_user(const AppHandle& app, const std::optional<Window>& owner, MessageDialog dialog) {
  // Blocks the calling thread until the dialog calls answer, or fails with loop_stopped_error if
  // the loop stops first.
  return app.loop().invoke_until_answered<bool>(
      [owner, dialog = std::move(dialog)](const Desktop& desktop, std::function<void(bool)> answer) mutable {
        show_message_box(desktop, owner, std::move(dialog), std::move(answer));
      });
}

}  // namespace ulmix::framework
