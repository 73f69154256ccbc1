// The network module's one export: the update check over libcurl with its
// signature check and installation, and the bridge's web request.

#include <cstdlib>
#include <exception>

#include "core/requests/curl_handle.h"
#include "core/update/curl_update_http.h"
#include "core/update/install.h"
#include "core/update/signature.h"
#include "core/update/update_events.h"
#include "framework/network.h"

namespace ulmix::network {
namespace {

class CurlNetwork final : public framework::Network {
 public:
  void run_update_check(const update::UpdateCheckSettings& settings, const framework::UpdateHooks& hooks) override {
    try {
      update::CurlUpdateHttp http([](const char* name) { return std::getenv(name); });
      update::UpdateCheckParts parts;
      parts.http = &http;
      parts.ask = hooks.ask;
      parts.emit = hooks.emit;
      parts.verify = update::verify_update_signature;
      // The application's own end: this module's copy of the core knows
      // nothing of the steps the application takes last.
      parts.install = [&hooks](std::span<const std::uint8_t> package, const update::InstallRequest& request) {
        update::InstallRequest ending = request;
        ending.exit_process = hooks.end_process;
        return update::install_update(package, ending);
      };
      update::run_update_check(settings, parts);
    } catch (const std::exception& failure) {
      hooks.emit(update::update_status_event, update::error_payload(failure.what()));
    }
  }

  Result<WebResponse> perform_web_request(const WebRequest& request) override {
    try {
      return ulmix::perform_web_request(request);
    } catch (const std::exception& failure) {
      return Error{failure.what()};
    }
  }
};

}  // namespace
}  // namespace ulmix::network

extern "C" ulmix::framework::Network* ulmix_create_network(int interface_version) {
  if (interface_version != ulmix::framework::network_interface_version) return nullptr;
  ulmix::initialise_curl();
  return new ulmix::network::CurlNetwork;
}
