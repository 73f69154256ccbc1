#include <gtest/gtest.h>

#include "core/util/url.h"

namespace ulmix {
namespace {

struct SameOriginCase {
  const char* address;
  const char* origin;
  bool same;
};

// The check that decides which pages are the application's own, for the
// bridge's commands and the web view's permissions alike.
TEST(AppOrigin, OnlyTheApplicationsOwnSchemeHostAndPort) {
  const SameOriginCase cases[] = {
      {"http://localhost:5000/", "http://localhost:5000", true},
      {"http://localhost:5000/meeting?room=1", "http://localhost:5000", true},
      {"HTTP://LocalHost:5000/x", "http://localhost:5000", true},
      {"http://user@localhost:5000/", "http://localhost:5000", true},
      {"http://localhost:5001/", "http://localhost:5000", false},
      {"http://localhost/", "http://localhost:5000", false},
      {"https://localhost:5000/", "http://localhost:5000", false},
      {"http://127.0.0.1:5000/", "http://localhost:5000", false},
      {"http://localhost.evil.example:5000/", "http://localhost:5000", false},
      {"http://evil.example/?http://localhost:5000/", "http://localhost:5000", false},
      {"about:blank", "http://localhost:5000", false},
      {"data:text/html,<p>", "http://localhost:5000", false},
      {"/index.html", "http://localhost:5000", false},
      {"", "http://localhost:5000", false},
      // Default ports are filled in on both sides.
      {"http://example.org:80/", "http://example.org", true},
      {"https://example.org/a", "https://example.org:443", true},
      {"https://example.org:8443/", "https://example.org", false},
  };
  // Each origin is parsed first; a row whose origin fails to parse stops the test.
  for (const auto& row : cases) {
    auto origin = Url::parse(row.origin);
    ASSERT_TRUE(origin) << row.origin;
    EXPECT_EQ(is_same_origin(row.address, *origin), row.same) << row.address << " / " << row.origin;
  }
}

}  // namespace
}  // namespace ulmix
