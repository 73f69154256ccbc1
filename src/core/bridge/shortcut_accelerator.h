#pragma once
// A page's shortcut text ("CommandOrControl+Shift+K": modifiers, then one
// key, joined with "+", names compared without regard to case) as the
// desktop's accelerator text ("<Control><Shift>k").

#include <string>
#include <string_view>

#include "core/util/result.h"

namespace ulmix {

// Fails with "invalid shortcut `...`: " and the reason.
Result<std::string> shortcut_accelerator(std::string_view shortcut);

}  // namespace ulmix
