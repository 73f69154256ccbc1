#include "framework/updates.h"

#include <cstdlib>

#include "core/config/context.h"
#include "core/update/update_check.h"
#include "core/update/update_events.h"
#include "core/util/command_line.h"
#include "core/util/stderr_line.h"
#include "framework/message_box.h"
#include "framework/runtime.h"

namespace ulmix::framework {
namespace {

update::UpdateCheckSettings check_settings(const Context& context) {
  const HostConfig& config = context.config;
  update::UpdateCheckSettings settings;
  settings.app_name = context.package_info.app_name;
  settings.app_version = context.package_info.app_version;
  settings.endpoints = config.updater_endpoints;
  settings.public_key = config.updater_public_key;
  settings.platform = update_platform();
  settings.install_mode = config.updater_install_mode;
  settings.installer_args = config.updater_installer_args;
  settings.host_arguments = command_line_arguments();
  return settings;
}

void run_update_check(const AppHandle& app) {
  auto network = app.network();
  if (!network) {
    app.emit(update::update_status_event, update::error_payload(network.error().message));
    return;
  }
  UpdateHooks hooks;
  hooks.ask = [&app](const std::string& title, const std::string& text) {
    MessageDialog dialog{title, text, MessageDialogKind::info, MessageDialogButtons::yes_no};
    // A loop that no longer runs cannot ask: no answer is No.
    Result<bool> answer = ask_user(app, app.get_window("main"), std::move(dialog));
    return answer.ok() && *answer;
  };
  hooks.emit = [&app](std::string_view event, const nlohmann::ordered_json& payload) { app.emit(event, payload); };
  hooks.end_process = [&app](int code) { app.exit(code); };
  (*network)->run_update_check(check_settings(app.context()), hooks);
}

// A thread of its own: the check waits on the update host and on the user
// for as long as they take, which no worker of the pool may do.
void start_update_check(const AppHandle& app) {
  Result<void> started = app.runtime()->own_threads().start([app] { run_update_check(app); });
  if (!started) write_stderr_line("failed to spawn thread", started.error().message);
}

}  // namespace

void arm_update_checks(const AppHandle& app) {
  const HostConfig& config = app.context().config;
  if (!config.updater_active || !config.updater_dialog) return;
  start_update_check(app);
  app.listen(std::string(update::update_request_event),
             [app](const nlohmann::ordered_json&) { start_update_check(app); });
}

}  // namespace ulmix::framework
