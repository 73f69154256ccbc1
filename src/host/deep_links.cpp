/*
 * Connects deep links to window main. setup starts the link listener, registers the ulmix scheme
 * with the desktop, then treats the first command-line argument as a link. Every link, from the
 * listener or from the argument, ends in navigate_main_window. That function posts one task to the
 * loop, and the task either evaluates a navigation script in main or creates main at the target.
 * The registration itself runs on the loop thread through invoke_sync, and the executable path is
 * worked out once and reused.
 */
#include "host/deep_links.h"

#include <filesystem>
#include <string>
#include <utility>

#include "core/util/command_line.h"
#include "core/instance/deep_link.h"
#include "core/util/executable_path.h"
#include "core/util/fatal.h"
#include "core/config/context.h"
#include "core/instance/link_listener.h"
#include "core/instance/single_instance.h"
#include "core/util/utf8.h"
#include "framework/platform/url_handlers.h"

namespace ulmix::host {
namespace {

constexpr std::string_view main_window_label = "main";

// The running executable's path, fixed at its first use.
Result<std::string> registered_executable_path() {
  // Initialised once as a function-local static, so a failure is kept as well and later calls
  // report the same error.
  static const Result<std::string> path = []() -> Result<std::string> {
    auto resolved = executable_path();
    if (!resolved) return Error{"cannot resolve the executable's path: " + resolved.error().message};
    return resolved->string();
  }();
  return path;
}

}  // namespace

void navigate_main_window(const framework::AppHandle& app, std::string_view link_text) {
  std::string target = deep_link_target(to_valid_utf8(link_text));
  // Looked up and carried out in one step on the loop thread, so that the
  // navigations keep their order whichever thread asks.
  auto navigate = [app, target] {
    if (auto window = app.get_window(main_window_label)) {
      // A script that cannot be delivered is dropped without a message.
      (void)window->eval(navigation_script(target));
      return;
    }
    auto created = app.create_window(std::string(main_window_label), target);
    // Failing to create main ends the process.
    if (!created) fatal("failed to create window main", created.error().message);
  };
  // Fails only when the loop has ended, and with it the process's windows.
  (void)app.loop().invoke(std::move(navigate));
}

void on_deep_link(const framework::AppHandle& app, const std::string& line) { navigate_main_window(app, line); }

Result<LinkListener> register_url_scheme(const framework::AppHandle& app, std::string_view scheme,
                                         LinkHandler handler) {
  auto listener = LinkListener::start(std::move(handler));
  // The listener is started before the scheme is registered. A spawn failure is fatal, while a
  // registration failure is returned to the caller together with its error.
  if (!listener) fatal("failed to spawn thread", listener.error().message);
  auto path = registered_executable_path();
  if (!path) return path.error();
  auto identifier = instance_identifier();
  if (!identifier) fatal("register() called before prepare()");
  const auto& icon = app.context().window_icon;
  framework::SchemeRegistration registration{
      std::string(scheme), "URL:" + std::string(*identifier), *path,
      {static_cast<std::uint32_t>(icon_side), static_cast<std::uint32_t>(icon_side), icon}};
  // Runs on the loop thread and waits there for the outcome. The registration is captured by
  // reference, which is sound because the call blocks until the task has finished.
  auto registered = app.loop().invoke_sync([&registration](const framework::Desktop& desktop) {
    return desktop.url_handlers.register_url_scheme(registration);
  });
  if (!registered) return registered.error();
  return std::move(*listener);
}

Result<void> DeepLinks::setup(const framework::AppHandle& app) {
  LinkHandler handler = [app](const std::string& line) { on_deep_link(app, line); };
  auto registered = register_url_scheme(app, "ulmix", std::move(handler));
  if (!registered) fatal("failed to register the URL scheme", registered.error().message);
  listener_ = std::move(*registered);
  // Runs only after the listener is stored, and goes through the same navigation as any later
  // link.
  if (auto argument = first_command_line_argument()) navigate_main_window(app, *argument);
  return {};
}

}  // namespace ulmix::host
