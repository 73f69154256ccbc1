/*
 * Checks http_scope_allows, which admits an address only when it is the same root address as a
 * scope entry once case, the default port and an empty path are normalized. Also checks the
 * refusal text shown when an address is not admitted.
 */
#include "core/bridge/http_scope.h"

#include <gtest/gtest.h>

namespace ulmix {
namespace {

TEST(HttpScope, OnlyTheWholeRootAddress) {
  const std::vector<Url> scope{*Url::parse("https://ulmix.app/")};
  // Any query, fragment, other port, other scheme, user info, longer host or missing scheme is
  // refused, even when the scope address appears inside the text.
  const std::vector<std::pair<std::string, bool>> cases{
      {"https://ulmix.app/", true},
      {"https://ulmix.app", true},          // the same address written without its path
      {"https://ULMIX.app:443/", true},     // the same address in another spelling
      {"https://ulmix.app/releases/latest.json", false},
      {"https://ulmix.app/?a=b", false},
      {"https://ulmix.app/#top", false},
      {"https://ulmix.app:8443/", false},
      {"http://ulmix.app/", false},
      {"https://user@ulmix.app/", false},
      {"https://ulmix.app.evil.example/", false},
      {"https://evil.example/?https://ulmix.app/", false},
      {"ulmix.app/", false},
      {"", false},
  };
  for (const auto& [address, allowed] : cases) {
    EXPECT_EQ(http_scope_allows(scope, address), allowed) << address;
  }
  // An empty scope list admits nothing, not even the root address.
  EXPECT_FALSE(http_scope_allows({}, "https://ulmix.app/"));
  EXPECT_EQ(http_scope_refusal("https://x.example/a"),
            "url not allowed on the configured scope: https://x.example/a");
}

}  // namespace
}  // namespace ulmix
