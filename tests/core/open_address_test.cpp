/*
 * Checks check_open_address, which lets through only http, https, mailto and tel addresses, with
 * the scheme matched without regard to case, and otherwise returns an error whose message gives
 * the reason.
 */
#include "core/bridge/open_address.h"

#include <gtest/gtest.h>

#include <string>

namespace ulmix {
namespace {

TEST(OpenAddress, OpensWebMailAndTelephoneAddresses) {
  for (const char* address : {"https://example.com/a?b=c", "http://localhost:5000/recordings/r1.mp4",
                              "HTTPS://EXAMPLE.COM/", "mailto:someone@example.com", "tel:+4930123"}) {
    EXPECT_TRUE(check_open_address(address).ok()) << address;
  }
}

TEST(OpenAddress, RefusesEverythingElseWithTheReason) {
  struct Case {
    std::string address;
    std::string error;
  };
  const std::string others = "failed to open: only http, https, mailto and tel addresses are opened, not `";
  // Any other scheme, a bare path or an empty address repeats the whole address between backticks;
  // a known scheme with nothing after the colon, a web address without a host, and any control
  // character such as a newline each get their own message.
  for (const Case& c : {
           Case{"file:///etc/passwd", others + "file:///etc/passwd`"},
           Case{"/etc/passwd", others + "/etc/passwd`"},
           Case{"ulmix.desktop", others + "ulmix.desktop`"},
           Case{"ftp://example.com/", others + "ftp://example.com/`"},
           Case{"javascript:alert(1)", others + "javascript:alert(1)`"},
           Case{"", others + "`"},
           Case{":https", others + ":https`"},
           Case{"https:", "failed to open: the address `https:` is empty"},
           Case{"http:/etc/passwd", "failed to open: the web address `http:/etc/passwd` names no host"},
           Case{"https://example.com/\n--new-window", "failed to open: the address contains a control character"},
       }) {
    auto checked = check_open_address(c.address);
    ASSERT_FALSE(checked.ok()) << c.address;
    EXPECT_EQ(checked.error().message, c.error);
  }
}

}  // namespace
}  // namespace ulmix
