#pragma once
// A native message box for a worker task: shown on the loop thread, modal to
// its owner window, while the calling task waits for the user's answer. The
// loop and other tasks go on meanwhile, so several boxes may be open at once.

#include <optional>

#include "core/util/result.h"
#include "framework/app.h"
#include "framework/platform.h"

namespace ulmix::framework {

// True for OK or Yes; false for Cancel, No or a box closed otherwise. Without
// an owner (or when it is gone) the box belongs to no window. Must not be
// called on the loop thread, which shows the box; fails with
// "runtime error: ..." when the loop no longer runs.
Result<bool> ask_user(const AppHandle& app, const std::optional<Window>& owner, MessageDialog dialog);

}  // namespace ulmix::framework
