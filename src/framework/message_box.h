#pragma once
// A native message box, modal to its owner window. It is shown on the loop
// thread and answers from the loop's own callback, so the loop and every
// other command go on meanwhile, and any number of boxes may be open at once.

#include <functional>
#include <optional>

#include "core/util/result.h"
#include "framework/app.h"
#include "framework/desktop.h"
#include "framework/platform/dialogs.h"

namespace ulmix::framework {

// Loop thread: shows the box and returns at once. `on_answer` runs once, on
// the loop thread, with true for OK or Yes and false for Cancel, No or a box
// closed otherwise. Without an owner (or when it is gone) the box belongs to
// no window.
void show_message_box(const Desktop& desktop, const std::optional<Window>& owner, MessageDialog dialog,
                      std::function<void(bool)> on_answer);

// The same for a thread that is not the loop's, which waits for the answer;
// fails with "runtime error: ..." when the loop no longer runs.
Result<bool> ask_user(const AppHandle& app, const std::optional<Window>& owner, MessageDialog dialog);

}  // namespace ulmix::framework
