#include "core/assets/asset_server.h"

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <string>
#include <string_view>
#include <system_error>
#include <stop_token>
#include <thread>

#include "core/assets/asset_resolver.h"
#include "core/http/http_server.h"
#include "core/util/stderr_line.h"

namespace ulmix {
namespace {

// Every request decodes its entry anew into fresh buffers (the body, the
// decoder's ring buffer of up to 16 MB). By default glibc hands blocks of
// that size out as new mappings and returns them on release, so each request
// pays page faults for every byte it decodes, which costs more than the
// decoding itself. Serving them from the heap and keeping released memory up
// to a bound lets the next request reuse the same pages.
void keep_decode_buffers_warm() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

// The serving thread, until a stop or a failure it cannot go on from.
void run_asset_server(std::stop_token stop, std::uint16_t port, const AssetTable& table) {
  auto server = HttpServer::bind("localhost", port);
  if (!server) return write_stderr_line("Unable to spawn server", server.error().message);
  if (auto started = (*server)->start(); !started) {
    return write_stderr_line("Unable to spawn server", started.error().message);
  }
  keep_decode_buffers_warm();
  std::stop_callback stop_serving(stop, [&server] { (*server)->stop(); });
  auto served = (*server)->serve([&table](std::string_view path) -> std::optional<HttpResponse> {
    auto asset = resolve_asset(table, path);
    if (!asset) return std::nullopt;
    return HttpResponse{200, std::move(asset->content_type), std::move(asset->security_policy),
                        std::move(asset->body)};
  });
  if (!served) write_stderr_line("unable to setup response", served.error().message);
}

}  // namespace

Result<AssetServer> AssetServer::start(std::uint16_t port, const AssetTable& table) {
  try {
    return AssetServer(std::jthread(run_asset_server, port, std::cref(table)));
  } catch (const std::system_error&) {
    return Error{"failed to spawn thread"};
  }
}

}  // namespace ulmix
