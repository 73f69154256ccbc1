#pragma once
// Text on the desktop's CLIPBOARD selection.

#include <functional>
#include <optional>
#include <string>

#include "core/util/result.h"

namespace ulmix::platform {

Result<void> write_clipboard_text(const std::string& text);
// Asks the selection's owner, which may be another process: `on_text` runs
// from a later turn of the loop.
void read_clipboard_text(std::function<void(std::optional<std::string>)> on_text);

}  // namespace ulmix::platform
