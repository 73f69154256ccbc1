#pragma once
// One libcurl handle set up as both update requests need it: HTTP/1.1 only,
// http and https only, the system's certificate store, "User-Agent:
// velmo/updater" with the request's "Accept", the environment's proxy for
// the address it is aimed at, no signals and no time-out.

#include <curl/curl.h>

#include <string>

#include "core/requests/curl_handle.h"
#include "core/update/proxy_environment.h"

namespace ulmix::update {

class UpdateRequest {
 public:
  // `accept`: the whole header line, "Accept: application/json".
  explicit UpdateRequest(const char* accept);
  UpdateRequest(const UpdateRequest&) = delete;
  UpdateRequest& operator=(const UpdateRequest&) = delete;

  // False when libcurl could not make the handle.
  explicit operator bool() const { return static_cast<bool>(easy_); }
  CURL* handle() const { return easy_.get(); }

  // The address of the next transfer and the proxy the environment gives it.
  void aim(const std::string& url, const EnvironmentLookup& environment);

  // The client's description of a failed transfer.
  std::string describe(CURLcode code) const;
  // The status of the last reply received (0 before any).
  int status() const;

 private:
  CurlEasy easy_;
  CurlList headers_;
  char error_[CURL_ERROR_SIZE];
};

bool is_success_status(int status);

}  // namespace ulmix::update
