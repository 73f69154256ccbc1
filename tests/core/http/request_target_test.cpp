/*
 * Checks request_path, which reduces a request target to the path the handler is asked for. In
 * origin form the query and fragment are dropped, and nothing is decoded or normalised. Absolute
 * form gives its path, or "/" when it has none. Authority form gives "", and "*" stays itself. A
 * target that fails to parse, or is too long, is returned whole.
 */
#include "core/http/http_target.h"

#include <gtest/gtest.h>

#include <string>

namespace ulmix {
namespace {

// Each case pairs a target with the exact path expected, including bytes such as NUL and DEL that
// must survive unchanged.
TEST(RequestPath, FromEveryTargetForm) {
  struct Case {
    std::string target;
    std::string path;
  };
  const Case cases[] = {
      // origin form: query and fragment dropped, nothing decoded or normalised
      {"/", "/"},
      {"/index.html", "/index.html"},
      {"/meeting?room=123", "/meeting"},
      {"/meeting/index.html?room=1#top", "/meeting/index.html"},
      {"/a#frag?x", "/a"},
      {"/meeting%2Findex.html", "/meeting%2Findex.html"},
      {"/meeting/assets/../index.html", "/meeting/assets/../index.html"},
      {"//double", "//double"},
      {"/%zz", "/%zz"},
      {"/a\"{}|\\^", "/a\"{}|\\^"},
      {"/q?a=1&b=%20/?:@!$'()*+,;", "/q"},
      {"/q?", "/q"},
      {"/q?{|}^\\[]`~", "/q"},
      // absolute form: its path, "/" when empty
      {"http://localhost:5000/meeting?room=1", "/meeting"},
      {"http://localhost:5000", "/"},
      {"http://localhost:5000?x=1", "/"},
      {"HTTPS://user@[::1]:8080/a/b", "/a/b"},
      // authority form and asterisk
      {"localhost:5000", ""},
      {"example.com", ""},
      {"*", "*"},
      // targets that do not parse are used whole, query included
      {"/meeting/index.html?q=\"x\"", "/meeting/index.html?q=\"x\""},
      {"/meeting/index.html?q=<x>", "/meeting/index.html?q=<x>"},
      {"/a?b c", "/a?b c"},
      {"/a\tb", "/a\tb"},
      {"/a<b", "/a<b"},
      {"/a>b", "/a>b"},
      {"/a`b", "/a`b"},
      {"/a\x7f", "/a\x7f"},
      {std::string("/a\0b", 4), std::string("/a\0b", 4)},
      {"/a\x01?x=1", "/a\x01?x=1"},
      {"http://host/a<b", "http://host/a<b"},
      {"http://ho st/a", "http://ho st/a"},
      {"http://h<st/a", "http://h<st/a"},
      {"meeting/index.html", "meeting/index.html"},
      {"1http://host/a", "1http://host/a"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(request_path(c.target), c.path);
  }
}

TEST(RequestPath, LengthBound) {
  // 1 + 65,533 = 65,534 bytes; with "?x=1" it becomes 65,538 and is returned unparsed.
  const std::string at_bound = "/" + std::string(65533, 'a');
  EXPECT_EQ(request_path(at_bound + "?x=1"), at_bound + "?x=1");  // 65,538 bytes: used whole
  EXPECT_EQ(request_path(at_bound), at_bound);
  // 1 + 65,529 = 65,530 bytes, so with "?x=1" exactly 65,534: still parsed, and the query is
  // dropped.
  const std::string within = "/" + std::string(65529, 'a');
  EXPECT_EQ(request_path(within + "?x=1"), within);  // 65,534 bytes: parsed
}

}  // namespace
}  // namespace ulmix
