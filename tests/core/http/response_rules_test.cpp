/*
 * Tests the response rules in http_response.h, which need no socket. They cover the coding a TE
 * header prefers, the coding a response gets from version, status, preference and size, and
 * whether a connection stays open. They also cover which responses carry a body, the IMF-fixdate
 * text of a time, and the exact header lines append_response_head writes.
 */
#include "core/http/http_response.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ulmix {
namespace {

using Coding = TransferCoding;

// Coding names match case-insensitively and whole, so "chunkedx" names nothing. The highest q
// wins, ties keep list order, and q of zero or below rules an entry out. A q that does not parse
// loses even to identity at 0.1, while other parameters and empty entries are ignored.
TEST(TePreference, FirstEntryByQValueThatNamesACodingDecides) {
  struct Case {
    std::string te;
    std::optional<Coding> preference;
  };
  const Case cases[] = {
      {"chunked", Coding::chunked},
      {"CHUNKED", Coding::chunked},
      {"identity", Coding::identity},
      {"Identity", Coding::identity},
      {"trailers", std::nullopt},
      {"", std::nullopt},
      {"gzip, deflate", std::nullopt},
      {"trailers, chunked", Coding::chunked},
      {"chunked, identity", Coding::chunked},
      {"identity, chunked", Coding::identity},
      {"chunked;q=0.5, identity", Coding::identity},
      {"identity;q=0.2, chunked;q=0.8", Coding::chunked},
      {"chunked;q=0, identity;q=0.001", Coding::identity},
      {"chunked;q=0", std::nullopt},
      {"chunked;q=-1", std::nullopt},
      {"chunked ; Q = 0.0 , identity", Coding::identity},
      {"chunked;q=0.5, identity;q=0.5", Coding::chunked},  // equal q: order kept
      {"chunked;q=oops, identity;q=0.1", Coding::identity},
      {"chunked;level=1", Coding::chunked},
      {" , ,chunked", Coding::chunked},
      {"chunkedx, identityx", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.te);
    EXPECT_EQ(te_preference(c.te), c.preference);
  }
}

// The cases trace these rules. HTTP/1.0 and 0.9 always get identity, as do 204 and 1xx even when
// TE asks for chunked. An HTTP/1.1 TE preference decides whatever the size. Without one, 32,767
// bytes stay identity and 32,768 go chunked.
TEST(TransferCodingChoice, VersionStatusTeAndSize) {
  const auto v10 = HttpVersion::http_1_0, v11 = HttpVersion::http_1_1, v09 = HttpVersion::http_0_9;
  struct Case {
    const char* name;
    HttpVersion version;
    int status;
    std::optional<Coding> te;
    std::size_t size;
    Coding coding;
  };
  const Case cases[] = {
      {"small 1.1", v11, 200, std::nullopt, 756, Coding::identity},
      {"just below the bound", v11, 200, std::nullopt, 32767, Coding::identity},
      {"at the bound", v11, 200, std::nullopt, 32768, Coding::chunked},
      {"large 1.1", v11, 200, std::nullopt, 620533, Coding::chunked},
      {"large 1.0", v10, 200, std::nullopt, 620533, Coding::identity},
      {"large 0.9", v09, 200, std::nullopt, 620533, Coding::identity},
      {"1.0 asking for chunked", v10, 200, Coding::chunked, 756, Coding::identity},
      {"TE chunked on a small body", v11, 200, Coding::chunked, 756, Coding::chunked},
      {"TE identity on a large body", v11, 200, Coding::identity, 620533, Coding::identity},
      {"status 204", v11, 204, Coding::chunked, 40000, Coding::identity},
      {"status 1xx", v11, 101, Coding::chunked, 40000, Coding::identity},
      {"status 500, empty", v11, 500, std::nullopt, 0, Coding::identity},
      {"status 304", v11, 304, Coding::chunked, 0, Coding::chunked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_transfer_coding(c.version, c.status, c.te, c.size), c.coding);
  }
}

TEST(KeepAlive, ConnectionHeaderAndVersion) {
  const auto v10 = HttpVersion::http_1_0, v11 = HttpVersion::http_1_1;
  struct Case {
    HttpVersion version;
    std::optional<std::string> connection;
    bool open;
  };
  const Case cases[] = {
      {v11, std::nullopt, true},
      {v11, "keep-alive", true},
      {v11, "close", false},
      {v11, "Close", false},
      {v11, "keep-alive, CLOSE", false},
      {v11, "Upgrade", false},
      {v11, "foo", true},
      {v10, std::nullopt, false},
      {v10, "foo", false},
      {v10, "keep-alive", true},
      {v10, "Keep-Alive", true},
      {v10, "keep-alive, upgrade", false},
      {v10, "close", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection.value_or("(none)"));
    EXPECT_EQ(keeps_connection_open(c.version, c.connection), c.open);
  }
}

// No body for a HEAD request or for statuses 1xx, 204 and 304.
TEST(ResponseBody, HeadAndBodilessStatuses) {
  EXPECT_TRUE(response_has_body(false, 200));
  EXPECT_TRUE(response_has_body(false, 505));
  EXPECT_FALSE(response_has_body(true, 200));
  for (int status : {100, 101, 199, 204, 304}) EXPECT_FALSE(response_has_body(false, status)) << status;
}

// Seconds since the epoch, in UTC. 951782400 lands on a leap day, and 4102444799 is beyond what a
// signed 32-bit count holds.
TEST(HttpDate, ImfFixdate) {
  EXPECT_EQ(http_date(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(http_date(0), "Thu, 01 Jan 1970 00:00:00 GMT");
  EXPECT_EQ(http_date(951782400), "Tue, 29 Feb 2000 00:00:00 GMT");
  EXPECT_EQ(http_date(4102444799), "Thu, 31 Dec 2099 23:59:59 GMT");
}

// A default head is HTTP/1.1, 200 and identity. Lines run status, Server, Date, Content-Type, then
// Content-Length.
TEST(ResponseHead, HeadersInTheirOrder) {
  ResponseHead head;
  head.date = "Sun, 06 Nov 1994 08:49:37 GMT";
  head.content_type = "text/html";
  head.body_size = 756;
  std::string text;
  append_response_head(text, head);
  EXPECT_EQ(text,
            "HTTP/1.1 200 OK\r\nServer: ulmix-asset-server\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
            "Content-Type: text/html\r\nContent-Length: 756\r\n\r\n");

  // Chunked coding replaces Content-Length with Transfer-Encoding, and Content-Security-Policy
  // comes right after Content-Type.
  head.version = HttpVersion::http_1_0;
  head.security_policy = "default-src 'self'";
  head.coding = TransferCoding::chunked;
  text.clear();
  append_response_head(text, head);
  EXPECT_EQ(text,
            "HTTP/1.0 200 OK\r\nServer: ulmix-asset-server\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
            "Content-Type: text/html\r\nContent-Security-Policy: default-src 'self'\r\n"
            "Transfer-Encoding: chunked\r\n\r\n");

  // With no content type set, Content-Type is left out, but a zero body size still writes
  // "Content-Length: 0".
  ResponseHead error;
  error.status = 500;
  error.date = head.date;
  text.clear();
  append_response_head(text, error);
  EXPECT_EQ(text,
            "HTTP/1.1 500 Internal Server Error\r\nServer: ulmix-asset-server\r\n"
            "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\nContent-Length: 0\r\n\r\n");
}

}  // namespace
}  // namespace ulmix
