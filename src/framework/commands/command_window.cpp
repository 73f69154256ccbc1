/*
 * Looks up a window by label and turns a missing one into the shared "webview not found" error.
 */
#include "framework/commands/command_window.h"

namespace ulmix::framework {

Result<Window> find_command_window(const AppHandle& app, const std::string& label) {
  auto window = app.get_window(label);
  if (!window) return Error{window_not_found};
  return *window;
}

}  // namespace ulmix::framework
