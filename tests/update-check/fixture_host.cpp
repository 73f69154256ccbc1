// What the update fixture's host has apart from the product's: its own
// context, whose update endpoint is the test's local HTTPS host and whose
// updater key is the pair this build folder made, and a page-side stand-in
// of the Event module's "emit" so that the fixture page can ask for a check.
// Both replace the product's definitions at link time (the linker takes
// these before looking in the static libraries).

#include "core/config/context.h"
#include "host/bridge_modules.h"

namespace ulmix {

Result<Context> create_context() {
  auto context = build_context(embedded_asset_table());
  if (!context) return context;
  context->config.updater_endpoints = {"https://" ULMIX_FIXTURE_UPDATE_HOST "/releases/latest.json"};
  context->config.updater_public_key = ULMIX_FIXTURE_UPDATER_PUBKEY;
  return context;
}

}  // namespace ulmix

namespace ulmix::host {

ModuleTable bridge_modules(const framework::AppHandle& app) {
  ModuleTable table;
  add_constant_commands(table);
  table.add("Event", "emit", [app](const ModuleCommand& command) -> CommandResult {
    app.emit(command.message.value("event", ""), command.message.value("payload", nlohmann::json()));
    return nlohmann::json();
  });
  return table;
}

}  // namespace ulmix::host
