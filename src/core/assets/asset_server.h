#pragma once
// The loopback asset server: every request of the web view, and of any other
// local client, answered from the asset table.

#include <cstdint>
#include <thread>

#include "core/assets/asset_table.h"
#include "core/util/result.h"

namespace ulmix {

// Owns the serving thread, which binds "localhost:" + port and answers
// requests one at a time until the server is stopped. A failure on it ends
// that thread alone: a failed bind ("Unable to spawn server"), a failed
// write ("unable to setup response"), each reported on standard error, or a
// failed accept (reported nowhere).
class AssetServer {
 public:
  // Starts the serving thread and returns at once. Fails only when the
  // system refuses the thread, with the message "failed to spawn thread".
  static Result<AssetServer> start(std::uint16_t port, const AssetTable& table);

  // Stops the server and waits for its threads.
  ~AssetServer() = default;
  AssetServer(AssetServer&&) = default;
  AssetServer& operator=(AssetServer&&) = default;

 private:
  explicit AssetServer(std::jthread thread) : thread_(std::move(thread)) {}

  std::jthread thread_;
};

}  // namespace ulmix
