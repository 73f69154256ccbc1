#pragma once
// The loopback asset server: every request of the web view, and of any other
// local client, answered from the asset table.

#include <cstdint>

#include "core/assets/asset_table.h"
#include "core/util/result.h"

namespace ulmix {

// Starts one detached thread running run_asset_server and returns at once.
// Fails only when the system refuses the thread, with the message
// "failed to spawn thread".
Result<void> start_asset_server(std::uint16_t port, const AssetTable& table);

// Binds "localhost:" + port and answers requests one at a time for the rest
// of the run. Returns only when the server cannot go on: a failed bind
// ("Unable to spawn server"), a failed write ("unable to setup response"),
// each reported on standard error, or a failed accept (reported nowhere).
void run_asset_server(std::uint16_t port, const AssetTable& table);

}  // namespace ulmix
