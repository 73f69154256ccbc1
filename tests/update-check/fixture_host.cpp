// What the update fixture's host has apart from the product's: its own
// context, whose update endpoint is the test's local HTTPS host and whose
// updater key is the pair this build folder made. It replaces the product's
// definition at link time (the linker takes it before looking in the static
// libraries); the bridge's commands are the product's.

#include "core/assets/asset_table.h"
#include "core/config/context.h"

namespace ulmix {

Result<Context> create_context() {
  auto context = build_context(embedded_asset_table());
  if (!context) return context;
  context->config.updater_endpoints = {"https://" ULMIX_FIXTURE_UPDATE_HOST "/releases/latest.json"};
  context->config.updater_public_key = ULMIX_FIXTURE_UPDATER_PUBKEY;
  return context;
}

}  // namespace ulmix
