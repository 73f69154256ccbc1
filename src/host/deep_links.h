#pragma once
// Deep links: the link listener, the `ulmix` scheme's registration and the
// navigation of window `main` to a link's target.

#include <optional>
#include <string>
#include <string_view>

#include "core/instance/link_listener.h"
#include "core/util/result.h"
#include "framework/app.h"

namespace ulmix::host {

// The deep links of a run: owns the link listener, which runs for as long
// as this object lives (host_main keeps it for the whole run).
class DeepLinks {
 public:
  // The setup routine: starts the link listener, registers the `ulmix`
  // scheme and navigates window `main` to the first argument. Its failures
  // are fatal inside it, so it returns success.
  Result<void> setup(const framework::AppHandle& app);

 private:
  std::optional<LinkListener> listener_;
};

// Starts the link listener with the handler, then writes the scheme's
// registration for the current user; the listener runs while the result
// is held.
Result<LinkListener> register_url_scheme(const framework::AppHandle& app, std::string_view scheme,
                                         LinkHandler handler);

// The listener's handler: the line's navigation, posted without waiting.
void on_deep_link(const framework::AppHandle& app, const std::string& line);

// Window `main` evaluates the script that replaces its page with the link's
// target, or is created at the target when it is missing; it is neither
// shown nor focused. From any thread; the window work is done on the loop.
void navigate_main_window(const framework::AppHandle& app, std::string_view link_text);

}  // namespace ulmix::host
