#pragma once
// The proxy of an update request, from the environment: the scheme's own
// variable (http_proxy or HTTP_PROXY, https_proxy or HTTPS_PROXY), else
// all_proxy or ALL_PROXY, and the hosts in no_proxy or NO_PROXY that go
// direct. The lower-case form wins when both are set; empty counts as unset.

#include <functional>
#include <string>
#include <string_view>

namespace ulmix::update {

struct ProxyChoice {
  std::string proxy;     // empty: no proxy
  std::string no_proxy;  // empty: none exempt
};

using EnvironmentLookup = std::function<const char*(const char* name)>;

ProxyChoice proxy_from_environment(std::string_view url, const EnvironmentLookup& lookup);

}  // namespace ulmix::update
