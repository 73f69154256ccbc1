#pragma once
// The desktop's clipboard.
// One area of the platform interface (framework/platform.h, whose rules
// hold here too).

#include <functional>
#include <optional>
#include <string>

#include "core/util/result.h"

namespace ulmix::framework {

class ClipboardPlatform {
 public:
  // Text on the desktop's clipboard (the CLIPBOARD selection).
  virtual Result<void> write_clipboard_text(const std::string& text) = 0;
  // `on_text` gets the clipboard's text, none when it holds no text.
  virtual void read_clipboard_text(std::function<void(std::optional<std::string>)> on_text) = 0;

 protected:
  ~ClipboardPlatform() = default;
};

}  // namespace ulmix::framework
