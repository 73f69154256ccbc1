// Serves the table linked into this executable on "localhost": the given
// port, or a free one when none is given; prints the port and serves until
// killed. For script tests and benchmarks.

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/assets/asset_server.h"
#include "test_client.h"

int main(int argc, char** argv) {
  std::uint16_t port = 0;
  if (argc > 1) {
    std::string_view text = argv[1];
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size()) {
      std::fprintf(stderr, "usage: %s [port]\n", argv[0]);
      return 2;
    }
  }
  if (port == 0) port = ulmix::testing::free_port();
  std::printf("%u\n", static_cast<unsigned>(port));
  std::fflush(stdout);
  auto started = ulmix::AssetServer::start(port, ulmix::embedded_asset_table());
  if (!started) {
    std::fprintf(stderr, "%s\n", started.error().message.c_str());
    return 101;
  }
  while (true) ::pause();
}
