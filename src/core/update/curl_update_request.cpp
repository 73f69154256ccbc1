/*
 * Builds one libcurl easy handle with the options both update requests share, lets the caller aim
 * it at an address with the environment's proxy, then reads back the reply status and the failure
 * text. The Accept list and the error buffer are members because libcurl keeps pointers to both
 * for as long as the handle lives.
 */
#include "core/update/curl_update_request.h"

#include "core/config/host_config.h"

namespace ulmix::update {

UpdateRequest::UpdateRequest(const char* accept)
    : easy_(curl_easy_init()), headers_(curl_slist_append(nullptr, accept)) {
  // Starts empty so that describe gives libcurl's generic text until a transfer writes its own
  // message here.
  error_[0] = '\0';
  if (!easy_) return;
  CURL* h = easy_.get();
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_USERAGENT, std::string(updater_user_agent).c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers_.get());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_);
}

void UpdateRequest::aim(const std::string& url, const EnvironmentLookup& environment) {
  ProxyChoice proxy = proxy_from_environment(url, environment);
  CURL* h = easy_.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // An explicit proxy, or "" for none: libcurl's own look-up would skip
  // the upper-case HTTP_PROXY.
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.proxy.c_str());
  curl_easy_setopt(h, CURLOPT_NOPROXY, proxy.no_proxy.empty() ? nullptr : proxy.no_proxy.c_str());
}

std::string UpdateRequest::describe(CURLcode code) const {
  // After a failed transfer the buffer holds libcurl's detailed message; when it is still empty,
  // the code's generic text is used instead.
  return error_[0] ? std::string(error_) : std::string(curl_easy_strerror(code));
}

int UpdateRequest::status() const {
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  return static_cast<int>(status);
}

// Any 2xx counts as success: 200 and 204 pass, 199 and 304 do not.
bool is_success_status(int status) { return status >= 200 && status <= 299; }

}  // namespace ulmix::update
