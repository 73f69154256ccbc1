#pragma once
// What the framework needs of the network and of update packages: the whole
// update check (its requests, the signature check and the installation) and
// the bridge's web request. The backend is the module ulmix-network.so beside
// the executable (src/network), which holds libcurl, libsodium and libzip, so
// that a start that only hands its link over loads none of them.
//
// Rules for implementers, as for platform.h: no exception crosses this
// interface, and this header stays header-only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/requests/web_request.h"
#include "core/update/update_check.h"
#include "core/util/result.h"
#include "framework/module_entry.h"

namespace ulmix::framework {

// What an update check asks of the application, from the check's thread.
struct UpdateHooks {
  // The offer's Yes/No box: true for Yes. May wait for as long as the user.
  std::function<bool(const std::string& title, const std::string& text)> ask;
  // A page event to every window.
  std::function<void(std::string_view event, const nlohmann::ordered_json& payload)> emit;
  // Ends the process once an installer has been started.
  std::function<void(int code)> end_process;
};

class Network {
 public:
  virtual ~Network() = default;

  // One whole check, from the manifest request to the start of the
  // installer; it waits for as long as the update host and the user take.
  virtual void run_update_check(const update::UpdateCheckSettings& settings, const UpdateHooks& hooks) = 0;

  // The bridge's Http command.
  virtual Result<WebResponse> perform_web_request(const WebRequest& request) = 0;
};

// Where the application gets its network backend from: the module by
// default (modules.h); tests give their own.
using NetworkLoader = std::function<Result<std::unique_ptr<Network>>()>;

// Bumped whenever anything in this header, or in the core structures it
// carries, changes shape.
inline constexpr int network_interface_version = 2;

inline constexpr ModuleEntry network_module{"ulmix-network.so", "ulmix_create_network",
                                            network_interface_version};

}  // namespace ulmix::framework

// The one symbol the network module exports: a new Network, or null when the
// module was built for another interface version. The caller owns the result.
extern "C" __attribute__((visibility("default"))) ulmix::framework::Network* ulmix_create_network(
    int interface_version);
