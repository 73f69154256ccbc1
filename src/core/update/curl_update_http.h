#pragma once
// The update check's requests through libcurl (curl_update_request.h): no
// time-out, redirects followed (http and https only), bodies held in memory
// up to the limits.

#include "core/update/proxy_environment.h"
#include "core/update/update_http.h"

namespace ulmix::update {

// libcurl's global set-up; call once on the first thread before any check
// runs (later calls do nothing).
void init_update_http();

class CurlUpdateHttp final : public UpdateHttp {
 public:
  explicit CurlUpdateHttp(EnvironmentLookup environment, UpdateLimits limits = {});

  ManifestOutcome fetch_manifest(const std::string& url) override;
  Result<std::vector<std::uint8_t>> download(const std::string& url, const PieceObserver& on_piece) override;

 private:
  EnvironmentLookup environment_;
  UpdateLimits limits_;
};

}  // namespace ulmix::update
