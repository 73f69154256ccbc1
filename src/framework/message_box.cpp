#include "framework/message_box.h"

#include "framework/app.h"
#include "framework/window_core.h"

namespace ulmix::framework {

void show_message_box(const AppHandle& app, const std::optional<Window>& owner, MessageDialog dialog,
                      std::function<void(bool)> on_answer) {
  app.platform().show_message_dialog(native_owner(owner), std::move(dialog), std::move(on_answer));
}

Result<bool> ask_user(const AppHandle& app, const std::optional<Window>& owner, MessageDialog dialog) {
  return app.loop().invoke_until_answered<bool>(
      [app, owner, dialog = std::move(dialog)](std::function<void(bool)> answer) mutable {
        show_message_box(app, owner, std::move(dialog), std::move(answer));
      });
}

}  // namespace ulmix::framework
