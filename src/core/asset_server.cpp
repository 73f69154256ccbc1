/*
 * Runs the loopback asset server on a detached thread. start_asset_server returns once the thread
 * exists; run_asset_server binds, starts and serves, answering each path from the asset table, and
 * reports a fatal failure as one line on standard error.
 */
#include "core/asset_server.h"

#include <unistd.h>

#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "core/asset_resolver.h"
#include "core/http_server.h"

namespace ulmix {
namespace {

// One write, so that the line is not interleaved with another thread's.
void report_end(std::string_view message, std::string_view description) {
  std::string line(message);
  line.append(": ").append(description).append("\n");
  // write may write only part of the line; the loop writes the rest and stops on an error or a
  // zero-byte write.
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

Result<void> start_asset_server(std::uint16_t port, const AssetTable& table) {
  try {
    // The thread is detached and never joined, so the table is held by reference and must outlive
    // the process's use of it.
    std::thread(run_asset_server, port, std::cref(table)).detach();
  } catch (const std::system_error&) {
    return Error{"failed to spawn thread"};
  }
  return {};
}

void run_asset_server(std::uint16_t port, const AssetTable& table) {
  auto server = HttpServer::bind("localhost", port);
  if (!server) return report_end("Unable to spawn server", server.error().message);
  if (auto started = (*server)->start(); !started) {
    return report_end("Unable to spawn server", started.error().message);
  }
  auto served = (*server)->serve([&table](std::string_view path) -> std::optional<HttpResponse> {
    auto asset = resolve_asset(table, path);
    // A path with no asset gives no response, which is left to HttpServer to answer.
    if (!asset) return std::nullopt;
    return HttpResponse{200, std::move(asset->content_type), std::move(asset->security_policy),
                        std::move(asset->body)};
  });
  if (!served) report_end("unable to setup response", served.error().message);
}

}  // namespace ulmix
