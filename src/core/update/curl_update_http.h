#pragma once
// The update check's requests through libcurl: HTTP/1.1, TLS with the
// system's certificate store, proxies from the environment, "User-Agent:
// velmo/updater", redirects followed (http and https only), no time-out.

#include "core/update/proxy_environment.h"
#include "core/update/update_http.h"

namespace ulmix::update {

// libcurl's global set-up; call once on the first thread before any check
// runs (later calls do nothing).
void init_update_http();

class CurlUpdateHttp final : public UpdateHttp {
 public:
  explicit CurlUpdateHttp(EnvironmentLookup environment);

  ManifestOutcome fetch_manifest(const std::string& url) override;
  Result<std::vector<std::uint8_t>> download(const std::string& url, const PieceObserver& on_piece) override;

 private:
  EnvironmentLookup environment_;
};

// "Network error: Download request failed with status: 404 Not Found".
std::string download_status_error(int status);

}  // namespace ulmix::update
