#include "framework/message_box.h"

#include "framework/app.h"
#include "framework/window_core.h"

namespace ulmix::framework {

Result<bool> ask_user(const AppHandle& app, const std::optional<Window>& owner, MessageDialog dialog) {
  return app.loop().invoke_until_answered<bool>(
        [app, owner, dialog = std::move(dialog)](std::function<void(bool)> answer) mutable {
        NativeWindow* native = owner ? owner->core()->native() : nullptr;
        app.platform().show_message_dialog(native, std::move(dialog), std::move(answer));
      });
}

}  // namespace ulmix::framework
