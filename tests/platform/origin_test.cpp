/*
 * Checks that origin_of reduces an address to scheme, host and port, and that only the
 * application's own origin compares equal. Letter case in the scheme and host is ignored, and so
 * is user info. A missing port takes the scheme's default.
 */
#include "platform/linux/wkg.origin.h"

#include <gtest/gtest.h>

namespace ulmix::platform {
namespace {

const Origin app{"http", "localhost", 5000};

struct SameOriginCase {
  const char* address;
  bool same;
};

TEST(Origin, OnlyTheApplicationsOwnSchemeHostAndPort) {
  const SameOriginCase cases[] = {
      {"http://localhost:5000/", true},
      {"http://localhost:5000/meeting?room=1", true},
      {"HTTP://LocalHost:5000/x", true},
      {"http://user@localhost:5000/", true},
      {"http://localhost:5001/", false},
      {"http://localhost/", false},
      {"https://localhost:5000/", false},
      {"http://127.0.0.1:5000/", false},
      {"http://localhost.evil.example:5000/", false},
      {"http://evil.example/?http://localhost:5000/", false},
      {"about:blank", false},
      {"data:text/html,<p>", false},
      {"/index.html", false},
      {"", false},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(origin_of(row.address) == app, row.same) << row.address;
  }
}

// An explicit port equal to the scheme's default gives the same Origin as leaving it out.
TEST(Origin, DefaultPortsAreFilledIn) {
  EXPECT_EQ(origin_of("http://example.org/"), (Origin{"http", "example.org", 80}));
  EXPECT_EQ(origin_of("https://example.org:443/a"), (Origin{"https", "example.org", 443}));
  EXPECT_EQ(origin_of("https://example.org:8443/"), (Origin{"https", "example.org", 8443}));
}

}  // namespace
}  // namespace ulmix::platform
