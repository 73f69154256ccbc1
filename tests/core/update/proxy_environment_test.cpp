/*
 * Checks proxy_from_environment, which picks a proxy and a no-proxy list for an address through an
 * injected variable lookup, and download_status_error, which adds the standard reason phrase to an
 * HTTP status. Each ProxyCase runs as its own parameterized test whose lookup reads a map.
 */
#include "core/update/proxy_environment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/update/package_download.h"

namespace ulmix::update {
namespace {

struct ProxyCase {
  std::map<std::string, std::string> environment;
  std::string url;
  std::string proxy;
  std::string no_proxy;
};

class Proxy : public testing::TestWithParam<ProxyCase> {};

TEST_P(Proxy, ComesFromTheEnvironment) {
  const auto& environment = GetParam().environment;
  // An absent name gives null, as getenv does; found values point into the map, which outlives the
  // call.
  ProxyChoice choice = proxy_from_environment(GetParam().url, [&](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
  EXPECT_EQ(choice.proxy, GetParam().proxy);
  EXPECT_EQ(choice.no_proxy, GetParam().no_proxy);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Proxy,
    testing::Values(ProxyCase{{}, "https://u.test/", "", ""},
                    ProxyCase{{{"HTTPS_PROXY", "http://p:1"}}, "https://u.test/", "http://p:1", ""},
                    ProxyCase{{{"https_proxy", "http://lower:1"}, {"HTTPS_PROXY", "http://upper:1"}},
                              "https://u.test/", "http://lower:1", ""},
                    ProxyCase{{{"HTTP_PROXY", "http://p:2"}}, "http://u.test/", "http://p:2", ""},
                    ProxyCase{{{"HTTP_PROXY", "http://p:2"}}, "https://u.test/", "", ""},
                    ProxyCase{{{"ALL_PROXY", "socks5://s:3"}, {"http_proxy", "http://p:2"}}, "https://u.test/",
                              "socks5://s:3", ""},
                    ProxyCase{{{"all_proxy", "socks5://s:3"}, {"https_proxy", ""}}, "HTTPS://u.test/",
                              "socks5://s:3", ""},
                    ProxyCase{{{"https_proxy", "http://p:1"}, {"NO_PROXY", "u.test,.local"}}, "https://u.test/",
                              "http://p:1", "u.test,.local"}));

TEST(DownloadStatus, CarriesTheReasonPhrase) {
  EXPECT_EQ(download_status_error(404), "Network error: Download request failed with status: 404 Not Found");
  EXPECT_EQ(download_status_error(503),
            "Network error: Download request failed with status: 503 Service Unavailable");
  EXPECT_EQ(download_status_error(302), "Network error: Download request failed with status: 302 Found");
}

}  // namespace
}  // namespace ulmix::update
