#pragma once
// One HTTP(S) request over libcurl: the proxies come from the environment
// (http_proxy, https_proxy, no_proxy and their kin, as curl reads them), TLS
// is checked against the system's CA store, and redirects are not followed,
// so that an answer always comes from the address asked for.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/util/result.h"

namespace ulmix {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct WebRequest {
  std::string method = "GET";
  std::string url;  // http or https only
  HeaderList headers;
  std::optional<std::string> body;
  std::chrono::milliseconds timeout{0};  // 0: none
  std::size_t max_body = 64 * 1024 * 1024;
};

struct WebResponse {
  long status = 0;
  std::string url;
  HeaderList headers;  // as received, names as written
  std::string body;
};

// A transfer failure is "error sending request: " and curl's text; a body
// over `max_body` fails too.
Result<WebResponse> perform_web_request(const WebRequest& request);

}  // namespace ulmix
