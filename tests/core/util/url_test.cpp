#include "core/util/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ulmix {
namespace {

struct ParseCase {
  std::string input;
  std::optional<std::string> serialized;  // none: the text is not an absolute URL
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.input; }

class UrlParse : public testing::TestWithParam<ParseCase> {};

TEST_P(UrlParse, SerializesOrFails) {
  const ParseCase& c = GetParam();
  Result<Url> url = Url::parse(c.input);
  if (!c.serialized) {
    EXPECT_FALSE(url.ok()) << c.input << " parsed as " << url->serialize();
    return;
  }
  ASSERT_TRUE(url.ok()) << c.input << ": " << url.error().message;
  EXPECT_EQ(url->serialize(), *c.serialized);
  // Canonical text reads back as itself.
  Result<Url> again = Url::parse(url->serialize());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->serialize(), *c.serialized);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlParse,
    testing::Values(
        // The base URL and its forms.
        ParseCase{"http://localhost:5000", "http://localhost:5000/"},
        ParseCase{"http://localhost:5000/", "http://localhost:5000/"},
        ParseCase{"HTTP://LocalHost:5000/Index.html", "http://localhost:5000/Index.html"},
        ParseCase{"http://localhost:80/", "http://localhost/"},
        ParseCase{"https://ulmix.app:443/releases/latest.json", "https://ulmix.app/releases/latest.json"},
        ParseCase{"http://localhost:05000/", "http://localhost:5000/"},
        ParseCase{"http://localhost:/x", "http://localhost/x"},
        ParseCase{"  http://a.test/x \n", "http://a.test/x"},
        ParseCase{"http://a.te\nst/p\tq", "http://a.test/pq"},
        // Paths: dot segments, backslashes, encoding.
        ParseCase{"http://a.test/a/b/../c/./d", "http://a.test/a/c/d"},
        ParseCase{"http://a.test/a/..", "http://a.test/"},
        ParseCase{"http://a.test/../../x", "http://a.test/x"},
        ParseCase{"http://a.test/a/%2e%2E/b", "http://a.test/b"},
        ParseCase{"http://a.test\\a\\b", "http://a.test/a/b"},
        ParseCase{"http:\\\\a.test\\x", "http://a.test/x"},
        ParseCase{"http:a.test", "http://a.test/"},
        ParseCase{"http://a.test/a b<c>", "http://a.test/a%20b%3Cc%3E"},
        ParseCase{"http://a.test/caf\xc3\xa9", "http://a.test/caf%C3%A9"},
        ParseCase{"http://a.test/%41", "http://a.test/%41"},
        // Query and fragment.
        ParseCase{"http://a.test/meeting?room=123#top", "http://a.test/meeting?room=123#top"},
        ParseCase{"http://a.test?q=a b'", "http://a.test/?q=a%20b%27"},
        ParseCase{"http://a.test/#a b", "http://a.test/#a%20b"},
        ParseCase{"http://a.test/?", "http://a.test/?"},
        // User information.
        ParseCase{"http://user:pa ss@a.test/", "http://user:pa%20ss@a.test/"},
        ParseCase{"http://a@b@c.test/", "http://a%40b@c.test/"},
        // Hosts: IPv4 forms, IPv6.
        ParseCase{"http://127.0.0.1:5000/", "http://127.0.0.1:5000/"},
        ParseCase{"http://0x7f.1/", "http://127.0.0.1/"},
        ParseCase{"http://2130706433/", "http://127.0.0.1/"},
        ParseCase{"http://0177.0.0.1/", "http://127.0.0.1/"},
        ParseCase{"http://[::1]:5000/", "http://[::1]:5000/"},
        ParseCase{"http://[0:0:0:0:0:0:0:1]/", "http://[::1]/"},
        ParseCase{"http://[2001:DB8:0:0:1:0:0:1]/", "http://[2001:db8::1:0:0:1]/"},
        ParseCase{"http://[::ffff:127.0.0.1]/", "http://[::ffff:7f00:1]/"},
        ParseCase{"http://%6C%6Fcalhost/", "http://localhost/"},
        // Other schemes.
        ParseCase{"file:///tmp/x y", "file:///tmp/x%20y"},
        ParseCase{"file://localhost/tmp", "file:///tmp"},
        ParseCase{"file:/tmp/a/../b", "file:///tmp/b"},
        ParseCase{"about:blank", "about:blank"},
        ParseCase{"data:text/plain,hello world", "data:text/plain,hello world"},
        ParseCase{"mailto:someone@example.com", "mailto:someone@example.com"},
        ParseCase{"tel:+1-555", "tel:+1-555"},
        ParseCase{"ulmix://room/5", "ulmix://room/5"},
        ParseCase{"ulmix://Room", "ulmix://Room"},
        ParseCase{"ULMIX:x", "ulmix:x"},
        ParseCase{"web+app:/a/./b", "web+app:/a/b"},
        // Not absolute URLs.
        ParseCase{"", std::nullopt},
        ParseCase{"index.html", std::nullopt},
        ParseCase{"/index.html", std::nullopt},
        ParseCase{"//a.test/x", std::nullopt},
        ParseCase{"../src", std::nullopt},
        ParseCase{"1http://a.test/", std::nullopt},
        ParseCase{"http://", std::nullopt},
        ParseCase{"http:///x", "http://x/"},
        ParseCase{"http://:5000/", std::nullopt},
        ParseCase{"http://user@/", std::nullopt},
        ParseCase{"http://localhost:5000.evil.com/", std::nullopt},
        ParseCase{"http://localhost:65536/", std::nullopt},
        ParseCase{"http://localhost:99999999999999999999/", std::nullopt},
        ParseCase{"http://localhost:-1/", std::nullopt},
        ParseCase{"http://a b/", std::nullopt},
        ParseCase{"http://a<b/", std::nullopt},
        ParseCase{"http://a%00b/", std::nullopt},
        ParseCase{"http://a%25b/", std::nullopt},
        ParseCase{"http://caf\xc3\xa9.test/", std::nullopt},
        ParseCase{"http://1.2.3.256/", std::nullopt},
        ParseCase{"http://1.2.3.4.5/", std::nullopt},
        ParseCase{"http://08.1.1.1/", std::nullopt},
        ParseCase{"http://[::1/", std::nullopt},
        ParseCase{"http://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
        ParseCase{"http://[1::2::3]/", std::nullopt},
        ParseCase{"http://[::1.2.3.04]/", std::nullopt},
        ParseCase{"http://[g::1]/", std::nullopt},
        ParseCase{"file://host:1/x", std::nullopt}));

TEST(Url, Parts) {
  Result<Url> url = Url::parse("https://User:Pw@Ulmix.App:8443/a/b?x=1#frag");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->username(), "User");
  EXPECT_EQ(url->password(), "Pw");
  EXPECT_EQ(url->host(), "ulmix.app");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->path(), "/a/b");
  EXPECT_EQ(url->query(), "x=1");
  EXPECT_EQ(url->fragment(), "frag");

  Result<Url> plain = Url::parse("https://ulmix.app/");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->port(), std::nullopt);
  EXPECT_EQ(plain->port_or_default(), 443);
  EXPECT_EQ(plain->query(), std::nullopt);
  EXPECT_EQ(plain->fragment(), std::nullopt);

  Result<Url> mail = Url::parse("mailto:a@b.test");
  ASSERT_TRUE(mail.ok());
  EXPECT_EQ(mail->host(), std::nullopt);
  EXPECT_EQ(mail->path(), "a@b.test");
  EXPECT_EQ(Url::parse("file:///x")->host(), "");
}

struct OriginCase {
  std::string a;
  std::string b;
  bool same;
};
void PrintTo(const OriginCase& c, std::ostream* os) { *os << c.a << " / " << c.b; }

class UrlOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(UrlOrigin, ComparesSchemeHostAndPort) {
  const OriginCase& c = GetParam();
  Result<Url> a = Url::parse(c.a);
  Result<Url> b = Url::parse(c.b);
  ASSERT_TRUE(a.ok() && b.ok()) << c.a << " / " << c.b;
  EXPECT_EQ(a->same_origin(*b), c.same) << c.a << " / " << c.b;
  EXPECT_EQ(b->same_origin(*a), c.same) << c.b << " / " << c.a;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlOrigin,
    testing::Values(OriginCase{"http://localhost:5000/", "http://localhost:5000/meeting/index.html?room=1#x", true},
                    OriginCase{"http://localhost:5000/", "HTTP://LOCALHOST:5000/", true},
                    OriginCase{"http://localhost:5000/", "http://user:pw@localhost:5000/", true},
                    OriginCase{"http://localhost/", "http://localhost:80/", true},
                    OriginCase{"http://localhost:5000/", "http://localhost:5001/", false},
                    OriginCase{"http://localhost:5000/", "http://localhost/", false},
                    OriginCase{"http://localhost:5000/", "https://localhost:5000/", false},
                    OriginCase{"http://localhost:5000/", "http://127.0.0.1:5000/", false},
                    OriginCase{"http://localhost:5000/", "http://localhost.:5000/", false},
                    OriginCase{"http://localhost:5000/", "http://evil.localhost:5000/", false},
                    OriginCase{"http://localhost:5000/", "http://localhost:5000@evil.com/", false},
                    OriginCase{"http://localhost:5000/", "ws://localhost:5000/", false},
                    OriginCase{"http://localhost:5000/", "about:blank", false},
                    OriginCase{"http://localhost:5000/", "data:text/html,<p>", false},
                    OriginCase{"file:///index.html", "file:///index.html", false},
                    OriginCase{"ulmix://room/5", "ulmix://room/5", false}));

TEST(UrlOrigin, OriginText) {
  EXPECT_EQ(Url::parse("http://localhost:5000/a?b")->origin_text(), "http://localhost:5000");
  EXPECT_EQ(Url::parse("https://ulmix.app:443/")->origin_text(), "https://ulmix.app");
  EXPECT_EQ(Url::parse("about:blank")->origin_text(), "null");
  EXPECT_EQ(Url::parse("file:///x")->origin_text(), "null");
}

struct ResolveCase {
  std::string base;
  std::string reference;
  std::optional<std::string> resolved;
};
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.base << " + " << c.reference; }

class UrlResolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(UrlResolve, AgainstBase) {
  const ResolveCase& c = GetParam();
  Result<Url> base = Url::parse(c.base);
  ASSERT_TRUE(base.ok()) << c.base;
  Result<Url> url = base->resolve(c.reference);
  if (!c.resolved) {
    EXPECT_FALSE(url.ok()) << c.reference << " resolved to " << url->serialize();
    return;
  }
  ASSERT_TRUE(url.ok()) << c.reference << ": " << url.error().message;
  EXPECT_EQ(url->serialize(), *c.resolved);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlResolve,
    testing::Values(ResolveCase{"http://localhost:5000/", "index.html", "http://localhost:5000/index.html"},
                    ResolveCase{"http://localhost:5000/", "meeting/index.html", "http://localhost:5000/meeting/index.html"},
                    ResolveCase{"http://localhost:5000/", "/meeting?room=5", "http://localhost:5000/meeting?room=5"},
                    ResolveCase{"http://localhost:5000/", "../../etc/passwd", "http://localhost:5000/etc/passwd"},
                    ResolveCase{"http://localhost:5000/a/b?q#f", "c", "http://localhost:5000/a/c"},
                    ResolveCase{"http://localhost:5000/a/b?q#f", "./", "http://localhost:5000/a/"},
                    ResolveCase{"http://localhost:5000/a/b?q#f", "..", "http://localhost:5000/"},
                    ResolveCase{"http://localhost:5000/a/b?q#f", "?x=1", "http://localhost:5000/a/b?x=1"},
                    ResolveCase{"http://localhost:5000/a/b?q#f", "#g", "http://localhost:5000/a/b?q#g"},
                    ResolveCase{"http://localhost:5000/a/b?q#f", "", "http://localhost:5000/a/b?q"},
                    ResolveCase{"http://localhost:5000/a/b", "\\c\\d", "http://localhost:5000/c/d"},
                    ResolveCase{"http://localhost:5000/a/b", "//other.test/x", "http://other.test/x"},
                    ResolveCase{"http://localhost:5000/a/b", "http:c", "http://localhost:5000/a/c"},
                    ResolveCase{"http://localhost:5000/a/b", "https://ulmix.app/", "https://ulmix.app/"},
                    ResolveCase{"http://localhost:5000/a/b", "mailto:a@b.test", "mailto:a@b.test"},
                    ResolveCase{"http://localhost:5000/", "room 5", "http://localhost:5000/room%205"},
                    ResolveCase{"http://localhost:5000/", "//", std::nullopt},
                    ResolveCase{"file:///srv/app/index.html", "../x", "file:///srv/x"},
                    ResolveCase{"ulmix://room/5", "6", "ulmix://room/6"},
                    ResolveCase{"mailto:a@b.test", "x", std::nullopt},
                    ResolveCase{"mailto:a@b.test", "#x", "mailto:a@b.test#x"}));

TEST(PercentEncoded, KeepsOnlyTheUnreservedBytesOfAQueryNameOrValue) {
  struct Case {
    std::string text;
    std::string encoded;
  };
  const Case cases[] = {
      {"", ""},
      {"azAZ09-._~", "azAZ09-._~"},
      {"b c", "b%20c"},
      {"a=b&c", "a%3Db%26c"},
      {"100%", "100%25"},
      {"%41", "%2541"},
      {"?#/+", "%3F%23%2F%2B"},
      {"\x7f", "%7F"},
      {std::string("\0", 1), "%00"},
      {"\xc3\xa9", "%C3%A9"},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_encoded(c.text), c.encoded) << c.text;
}

}  // namespace
}  // namespace ulmix
