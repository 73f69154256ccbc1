#include "framework/asset_server_plugin.h"

#include <optional>

#include "core/assets/asset_server.h"
#include "core/util/fatal.h"
#include "core/config/context.h"
#include "core/config/host_config.h"
#include "framework/app.h"

namespace ulmix::framework {
namespace {

class AssetServerPlugin : public Plugin {
 public:
  explicit AssetServerPlugin(std::uint16_t port) : port_(port) {}

  std::string_view name() const override { return "localhost"; }

  Result<void> initialize(const AppHandle& app) override {
    // The server binds the port on its own thread; a failed bind ends that
    // thread only, and the host runs on.
    auto started = AssetServer::start(port_, *app.context().assets);
    if (!started) fatal(started.error().message);
    server_ = std::move(*started);
    return {};
  }

 private:
  std::uint16_t port_;
  std::optional<AssetServer> server_;
};

}  // namespace

std::unique_ptr<Plugin> asset_server_plugin(std::uint16_t port) {
  return std::make_unique<AssetServerPlugin>(port);
}

}  // namespace ulmix::framework
