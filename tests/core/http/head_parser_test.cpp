/*
 * Tests HeadParser, which reads a request head from a buffer that callers append to. advance()
 * reports incomplete, complete or broken; after a complete head, verdict() classifies it, head()
 * gives its parts, and consume() drops its bytes so the next head can be parsed. Parsed and
 * snapshot turn each outcome into one comparable value, and parse_in_pieces feeds bytes at chosen
 * cuts. Together they show that the result does not depend on how reads split, and they cover
 * verdicts, line ends, non-ASCII bytes, size bounds and pipelining.
 */
#include "core/http/http_head_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulmix {
namespace {

// The defaulted == compares whole outcomes. Fields other than state keep their defaults unless the
// head is complete, so incomplete or broken results compare on state alone.
struct Parsed {
  HeadParser::State state = HeadParser::State::incomplete;
  HeadVerdict verdict = HeadVerdict::request;
  std::string method, target;
  HttpVersion version = HttpVersion::http_1_1;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string rest;  // what stays in the buffer after the head

  bool operator==(const Parsed&) const = default;
};

// `unread`: the bytes that had not been handed to the parser yet.
Parsed snapshot(HeadParser& parser, HeadParser::State state, std::string_view unread) {
  Parsed parsed;
  parsed.state = state;
  if (state == HeadParser::State::complete) {
    parsed.verdict = parser.verdict();
    parsed.method = parser.head().method;
    parsed.target = parser.head().target;
    parsed.version = parser.head().version;
    for (const HeaderField& field : parser.head().headers) parsed.headers.emplace_back(field.name, field.value);
    parser.consume();
    parsed.rest = parser.buffer();
    parsed.rest += unread;
  }
  return parsed;
}

// Feeds `bytes` in pieces that end at the given offsets, then the rest.
Parsed parse_in_pieces(const std::string& bytes, const std::vector<std::size_t>& cuts, HeadLimits limits = {}) {
  HeadParser parser(limits);
  std::size_t from = 0;
  HeadParser::State state = HeadParser::State::incomplete;
  // The input length is appended as the last end so the final piece is the remainder; cuts must
  // ascend and stay within the bytes.
  std::vector<std::size_t> ends = cuts;
  ends.push_back(bytes.size());
  for (std::size_t end : ends) {
    parser.buffer().append(bytes, from, end - from);
    from = end;
    state = parser.advance();
    // Feeding stops at the first outcome that is not incomplete; the remaining bytes go to
    // snapshot as unread.
    if (state != HeadParser::State::incomplete) break;
  }
  return snapshot(parser, state, std::string_view(bytes).substr(from));
}

Parsed parse(const std::string& bytes, HeadLimits limits = {}) { return parse_in_pieces(bytes, {}, limits); }

TEST(HeadParser, ReadsRequestLineAndHeaders) {
  // Header values lose surrounding spaces and tabs but keep inner ones, an empty value is allowed,
  // and bytes after the head stay for the next request.
  Parsed parsed = parse("GET /a?b HTTP/1.1\r\nHost: localhost\r\nX-Empty:\r\nX-Pad: \t a b \t\r\n\r\nNEXT");
  EXPECT_EQ(parsed.state, HeadParser::State::complete);
  EXPECT_EQ(parsed.verdict, HeadVerdict::request);
  EXPECT_EQ(parsed.method, "GET");
  EXPECT_EQ(parsed.target, "/a?b");
  EXPECT_EQ(parsed.version, HttpVersion::http_1_1);
  using Headers = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(parsed.headers, (Headers{{"Host", "localhost"}, {"X-Empty", ""}, {"X-Pad", "a b"}}));
  EXPECT_EQ(parsed.rest, "NEXT");
}

TEST(HeadParser, VerdictOfEveryRequestLine) {
  struct Case {
    std::string line;
    HeadVerdict verdict;
    HttpVersion version;
  };
  const HttpVersion v11 = HttpVersion::http_1_1;
  // HTTP/1.1, 1.0 and 0.9 are accepted with any method token, even an unknown one. 2.0 and 3.0
  // give version_not_supported. Anything else gives bad_request, including a second space, a
  // trailing or leading space, an extra word, a lowercase name or a non-token character.
  const Case cases[] = {
      {"GET / HTTP/1.1", HeadVerdict::request, v11},
      {"GET / HTTP/1.0", HeadVerdict::request, HttpVersion::http_1_0},
      {"GET / HTTP/0.9", HeadVerdict::request, HttpVersion::http_0_9},
      {"BREW /pot HTTP/1.1", HeadVerdict::request, v11},
      {"GET / HTTP/2.0", HeadVerdict::version_not_supported, v11},
      {"GET / HTTP/3.0", HeadVerdict::version_not_supported, v11},
      {"GET / HTTP/1.2", HeadVerdict::bad_request, v11},
      {"GET / HTTP/2", HeadVerdict::bad_request, v11},
      {"GET / http/1.1", HeadVerdict::bad_request, v11},
      {"GET / HTTP/1.1x", HeadVerdict::bad_request, v11},
      {"GET /", HeadVerdict::bad_request, v11},
      {"GET", HeadVerdict::bad_request, v11},
      {"", HeadVerdict::bad_request, v11},
      {"GET  / HTTP/1.1", HeadVerdict::bad_request, v11},
      {"GET / HTTP/1.1 ", HeadVerdict::bad_request, v11},
      {" GET / HTTP/1.1", HeadVerdict::bad_request, v11},
      {"GET / x HTTP/1.1", HeadVerdict::bad_request, v11},
      {"G(T / HTTP/1.1", HeadVerdict::bad_request, v11},
      {"GET / HTTP/1.1\nHost: x", HeadVerdict::bad_request, v11},  // a bare LF ends no line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Parsed parsed = parse(c.line + "\r\n\r\n");
    ASSERT_EQ(parsed.state, HeadParser::State::complete);
    EXPECT_EQ(parsed.verdict, c.verdict);
    // The version is compared only when the line was accepted far enough to have one.
    if (c.verdict != HeadVerdict::bad_request) {
      EXPECT_EQ(parsed.version, c.version);
    }
  }
}

// A missing colon, an empty name, a space in the name or before the colon, a folded line or a
// quote in the name gives bad_request. This holds even with HTTP/2.0, whose request line alone
// would give version_not_supported.
TEST(HeadParser, MalformedHeaderLinesAreBadRequests) {
  const std::string lines[] = {"NoColon", ": value", "Na me: v", "Name : v", " Folded: v", "\tFolded: v",
                               "Na\"me: v"};
  for (std::string version : {"HTTP/1.1", "HTTP/2.0"}) {
    for (const std::string& line : lines) {
      SCOPED_TRACE(version + " " + line);
      Parsed parsed = parse("GET / " + version + "\r\nHost: x\r\n" + line + "\r\n\r\n");
      ASSERT_EQ(parsed.state, HeadParser::State::complete);
      EXPECT_EQ(parsed.verdict, HeadVerdict::bad_request);
    }
  }
}

TEST(HeadParser, LineEndsOnlyAtCrLf) {
  // Bare LF and bare CR stay inside the line they are in.
  Parsed parsed = parse("GET / HTTP/1.1\r\nA: b\nC: d\r\nE: f\rg\r\n\r\n");
  ASSERT_EQ(parsed.state, HeadParser::State::complete);
  using Headers = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(parsed.headers, (Headers{{"A", "b\nC: d"}, {"E", "f\rg"}}));
  EXPECT_EQ(parse("GET / HTTP/1.1\n\n").state, HeadParser::State::incomplete);
  EXPECT_EQ(parse("GET / HTTP/1.1\r\nHost: x\r\n").state, HeadParser::State::incomplete);
  EXPECT_EQ(parse("GET / HTTP/1.1\r\n\n\r\n").state, HeadParser::State::incomplete);
}

// Unlike the request line, a non-ASCII byte in a header line yields broken rather than a verdict,
// even before that line has ended.
TEST(HeadParser, NonAsciiByteInAHeaderLineBreaksTheHead) {
  const std::string heads[] = {
      "GET / HTTP/1.1\r\nX: \x80\r\n\r\n",
      "GET / HTTP/1.1\r\n\xE2",
      "GET / HTTP/2.0\r\nHost: x\r\nX: \xC3\xA9\r\n\r\n",
  };
  for (const std::string& head : heads) {
    SCOPED_TRACE(head);
    EXPECT_EQ(parse(head).state, HeadParser::State::broken);
  }
}

// The verdict comes as soon as the byte is seen, and the head ends right after it. For example,
// "/\xC3\xA9" ends after \xC3, so rest starts at \xA9.
TEST(HeadParser, NonAsciiByteInTheRequestLineIsABadRequestAtThatByte) {
  struct Case {
    std::string bytes;
    std::string rest;  // what follows the byte
  };
  const Case cases[] = {
      {"GET /\xC3\xA9 HTTP/1.1\r\n\r\n", "\xA9 HTTP/1.1\r\n\r\n"},
      {"GET /a?q=\x80 HTTP/1.1\r\nHost: x\r\n\r\n", " HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"GET / HTTP/1.1\xFF", ""},
      {"\xFF", ""},
      // no end of line or head has come yet
      {"G\xC3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Parsed parsed = parse(c.bytes);
    ASSERT_EQ(parsed.state, HeadParser::State::complete);
    EXPECT_EQ(parsed.verdict, HeadVerdict::bad_request);
    EXPECT_EQ(parsed.rest, c.rest);
  }
}

// The line bound counts a line without its CRLF: 32 passes and 33 breaks, even before the line
// ends, and a stray CR counts toward it. The head case has 16 + 3 × 32 + 2 = 114 bytes, past 96,
// while each line stays at 30. The request line case has 5 + 40 + 9 = 54 bytes, past 32.
TEST(HeadParser, BoundsBreakTheHead) {
  HeadLimits limits{.max_line = 32, .max_head = 96, .max_header_lines = 3};
  // Gives a header line of exactly length bytes: "X: " is 3 of them.
  auto line_of = [](std::size_t length) { return "X: " + std::string(length - 3, 'a'); };
  const std::string request_line = "GET / HTTP/1.1\r\n";
  struct Case {
    std::string name;
    std::string head;
    HeadParser::State state = HeadParser::State::incomplete;
  };
  const Case cases[] = {
      {"line at the bound", request_line + line_of(32) + "\r\n\r\n", HeadParser::State::complete},
      {"line past the bound", request_line + line_of(33) + "\r\n\r\n", HeadParser::State::broken},
      {"line past the bound, no end yet", request_line + line_of(33), HeadParser::State::broken},
      {"line past the bound by a CR", request_line + line_of(32) + "\r\r\n\r\n", HeadParser::State::broken},
      {"request line past the bound", "GET /" + std::string(40, 'a') + " HTTP/1.1\r\n\r\n",
       HeadParser::State::broken},
      {"header lines at the bound", request_line + "A: 1\r\nB: 2\r\nC: 3\r\n\r\n", HeadParser::State::complete},
      {"header lines past the bound", request_line + "A: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\n\r\n",
       HeadParser::State::broken},
      {"head past the bound", request_line + line_of(30) + "\r\n" + line_of(30) + "\r\n" + line_of(30) + "\r\n\r\n",
       HeadParser::State::broken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse(c.head, limits).state, c.state);
  }
}

// A request line of 65548 bytes, a 65544-byte Cookie line and 101 header lines must all pass the
// default bounds.
TEST(HeadParser, DefaultBoundsLetLongRealHeadsThrough) {
  const std::string cookie = "Cookie: " + std::string(64 * 1024, 'c') + "\r\n";
  std::string head = "GET /" + std::string(65534, 'p') + " HTTP/1.1\r\n" + cookie;
  for (int i = 0; i < 100; ++i) head += "X-" + std::to_string(i) + ": v\r\n";
  EXPECT_EQ(parse(head + "\r\n").state, HeadParser::State::complete);
}

// Each stream is compared against its whole parse twice: with one cut at every inner position and
// with one byte per piece. The streams include broken, bad, incomplete and non-ASCII cases.
TEST(HeadParser, ResultDoesNotDependOnHowReadsSplit) {
  const std::string streams[] = {
      "GET /meeting?room=1 HTTP/1.1\r\nHost: localhost:5000\r\nConnection: keep-alive\r\n\r\nGET / HTTP/1.1\r\n\r\n",
      "HEAD / HTTP/1.0\r\nTE: chunked;q=0.5\r\n\r\n",
      "GET / HTTP/2.0\r\nA: b\r\n\r\nrest",
      "GET / HTTP/1.1\r\nA: b\nC: d\r\r\n\r\n",
      "GET / HTTP/1.1\r\nBad Header\r\n\r\n",
      "\r\nGET / HTTP/1.1\r\n\r\n",
      "GET / HTTP/1.1\r\nX: \xC3\xA9\r\n\r\n",
      "GET /\xC3\xA9 HTTP/1.1\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: x\r\n",
  };
  for (const std::string& stream : streams) {
    SCOPED_TRACE(stream);
    const Parsed whole = parse(stream);
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
      ASSERT_EQ(parse_in_pieces(stream, {cut}), whole) << "cut at " << cut;
    }
    std::vector<std::size_t> every_byte;
    for (std::size_t cut = 1; cut < stream.size(); ++cut) every_byte.push_back(cut);
    EXPECT_EQ(parse_in_pieces(stream, every_byte), whole);
  }
}

// consume() drops only the current head; the partial third head stays incomplete until its bytes
// are appended.
TEST(HeadParser, ParsesPipelinedHeadsOneAfterAnother) {
  HeadParser parser;
  parser.buffer() = "GET /one HTTP/1.1\r\n\r\nGET /two HTTP/1.0\r\nA: b\r\n\r\nGET /thr";
  ASSERT_EQ(parser.advance(), HeadParser::State::complete);
  EXPECT_EQ(parser.head().target, "/one");
  parser.consume();
  ASSERT_EQ(parser.advance(), HeadParser::State::complete);
  EXPECT_EQ(parser.head().target, "/two");
  EXPECT_EQ(parser.head().version, HttpVersion::http_1_0);
  parser.consume();
  EXPECT_EQ(parser.advance(), HeadParser::State::incomplete);
  parser.buffer() += "ee HTTP/1.1\r\n\r\n";
  ASSERT_EQ(parser.advance(), HeadParser::State::complete);
  EXPECT_EQ(parser.head().target, "/three");
}

// The values of every field whose name matches, ignoring case, are joined in order with "," and no
// space; an absent name gives nullopt.
TEST(HeadParser, FieldListJoinsEveryFieldOfTheName) {
  HeadParser parser;
  parser.buffer() = "GET / HTTP/1.1\r\nTE: gzip\r\nHost: x\r\nte: chunked;q=0.5\r\n\r\n";
  ASSERT_EQ(parser.advance(), HeadParser::State::complete);
  EXPECT_EQ(parser.head().field_list("TE"), "gzip,chunked;q=0.5");
  EXPECT_EQ(parser.head().field_list("host"), "x");
  EXPECT_EQ(parser.head().field_list("Connection"), std::nullopt);
}

}  // namespace
}  // namespace ulmix
