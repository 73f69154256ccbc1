/*
 * Tests check_open_address and address_to_open. check_open_address accepts only http, https,
 * mailto and tel addresses of at most 32768 bytes that contain no control character.
 * address_to_open removes attach and attachment fields from mailto queries and leaves every other
 * scheme untouched. Error messages are compared in full, so any change of wording breaks these
 * tests.
 */
#include "core/bridge/open_address.h"

#include <gtest/gtest.h>

#include <string>

namespace ulmix {
namespace {

TEST(OpenAddress, OpensWebMailAndTelephoneAddresses) {
  // Scheme matching ignores case, as the upper-case HTTPS address shows, and a host with a port
  // and a query is accepted.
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
  for (const Case& c : {
           // Four kinds of address get the shared reason with the address quoted in backticks: an
           // unlisted scheme, no scheme, an empty scheme before the colon, or an empty text. Other
           // failures have their own messages: nothing after the scheme, a web address without a
           // host, or a newline that could smuggle an extra argument.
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

TEST(OpenAddress, RefusesAddressesLongerThan32KiB) {
  const std::string start = "https://example.com/?q=";
  // The start is 23 bytes, so 32745 letters bring longest to exactly 32768 bytes, the largest
  // length accepted.
  const std::string longest = start + std::string(32768 - start.size(), 'a');
  EXPECT_TRUE(check_open_address(longest).ok());
  // The length check runs before the scheme check, because the 40000-byte file: address gets the
  // length message, not the scheme message.
  for (const std::string& address : {longest + "a", start + std::string(2 * 1024 * 1024, 'a'),
                                     "file:" + std::string(40000, '/')}) {
    auto checked = check_open_address(address);
    ASSERT_FALSE(checked.ok()) << address.size();
    EXPECT_EQ(checked.error().message, "failed to open: the address is longer than 32768 bytes");
  }
}

TEST(OpenAddress, MailAddressesLoseTheirAttachmentFieldsAlone) {
  struct Case {
    const char* address;
    const char* opened;
  };
  for (const Case& c : {
           // Field names match without regard to case and after percent-decoding, as att%61ch and
           // %41TTACHMENT show. A bare attach without a value is removed too. Only the exact names
           // attach and attachment go, so attachments, attach_file and a body value containing
           // attach= are kept, as are empty fields between &&.
           Case{"mailto:a@example.com?attach=/etc/passwd", "mailto:a@example.com"},
           Case{"mailto:a@example.com?subject=Hi&attachment=file:///home/u/.ssh/id_rsa&body=x%20y",
                "mailto:a@example.com?subject=Hi&body=x%20y"},
           Case{"MAILTO:a@example.com?ATTACH=/a&Attachment=/b&cc=b@example.com",
                "MAILTO:a@example.com?cc=b@example.com"},
           Case{"mailto:a@example.com?att%61ch=/a&%41TTACHMENT=/b&body=attach=/c",
                "mailto:a@example.com?body=attach=/c"},
           Case{"mailto:a@example.com?attach&subject=attachment", "mailto:a@example.com?subject=attachment"},
           Case{"mailto:a@example.com?subject=a&&attachments=/x&attach_file=/y",
                "mailto:a@example.com?subject=a&&attachments=/x&attach_file=/y"},
           Case{"mailto:a@example.com?subject=Hi&cc=b@example.com&body=Hello",
                "mailto:a@example.com?subject=Hi&cc=b@example.com&body=Hello"},
           Case{"mailto:a@example.com", "mailto:a@example.com"},
           Case{"https://example.com/?attach=/etc/passwd", "https://example.com/?attach=/etc/passwd"},
           Case{"tel:+4930123?attach=/x", "tel:+4930123?attach=/x"},
       }) {
    EXPECT_EQ(address_to_open(c.address), c.opened) << c.address;
  }
}

}  // namespace
}  // namespace ulmix
