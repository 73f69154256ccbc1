/*
 * Tests body_framing, which reads from a parsed request head whether a body follows and how its
 * end is found, and BodySkipper, which takes the bytes of that body and reports when it has ended.
 * framing_of builds a real head through HeadParser. expect_body_ends feeds each stream at every
 * two-piece split to show that where the body ends does not depend on how reads arrive. The bytes
 * after the body, here a following request, must be left untaken.
 */
#include "core/http/http_body.h"

#include <gtest/gtest.h>

#include <string>

namespace ulmix {
namespace {

// Wraps the headers in a POST request line and the blank line that ends the head. EXPECT_EQ is
// used here because a gtest ASSERT cannot appear in a function that returns a value.
std::optional<BodyFraming> framing_of(const std::string& headers) {
  HeadParser parser;
  parser.buffer() = "POST / HTTP/1.1\r\n" + headers + "\r\n";
  EXPECT_EQ(parser.advance(), HeadParser::State::complete);
  return body_framing(parser.head());
}

TEST(BodyFraming, FromTheHeaders) {
  using Kind = BodyFraming::Kind;
  // A kind of nullopt means body_framing rejects the headers; length is compared only when a kind
  // is expected.
  struct Case {
    std::string headers;
    std::optional<Kind> kind;
    std::uint64_t length = 0;
  };
  // Content-Length 0 counts as no body. Repeated or comma-listed equal values are accepted.
  // Differing values, a sign, junk, an empty value or one beyond 64 bits are rejected.
  // Transfer-Encoding overrides Content-Length when chunked, in any case, is the last coding.
  const Case cases[] = {
      {"", Kind::none},
      {"Content-Length: 0\r\n", Kind::none},
      {"Content-Length: 12\r\n", Kind::length, 12},
      {"Content-Length: 12\r\nContent-Length: 12\r\n", Kind::length, 12},
      {"Content-Length: 12, 12\r\n", Kind::length, 12},
      {"Content-Length: 12\r\nContent-Length: 13\r\n", std::nullopt},
      {"Content-Length: -1\r\n", std::nullopt},
      {"Content-Length: +1\r\n", std::nullopt},
      {"Content-Length: 1x\r\n", std::nullopt},
      {"Content-Length:\r\n", std::nullopt},
      {"Content-Length: 99999999999999999999999\r\n", std::nullopt},
      {"Transfer-Encoding: chunked\r\n", Kind::chunked},
      {"Transfer-Encoding: gzip, Chunked\r\nContent-Length: 5\r\n", Kind::chunked},
      {"Transfer-Encoding: chunked, gzip\r\n", std::nullopt},
      {"Transfer-Encoding: gzip\r\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    auto framing = framing_of(c.headers);
    // Checking presence first means *c.kind below is reached only when a kind is expected.
    ASSERT_EQ(framing.has_value(), c.kind.has_value());
    if (!framing) continue;
    EXPECT_EQ(framing->kind, *c.kind);
    EXPECT_EQ(framing->length, c.length);
  }
}

// Feeds `stream` at every split into two pieces; the skipper must stop at the
// same byte whatever the split.
void expect_body_ends(BodyFraming framing, const std::string& stream, std::size_t body_size,
                      BodySkipper::State end_state) {
  // Cut runs from 0 to size inclusive, so an empty first piece and an empty second piece are both
  // tried.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    BodySkipper skipper(framing);
    std::size_t taken = skipper.feed(std::string_view(stream).substr(0, cut));
    // The second piece is fed only while the skipper still wants more; a done or broken skipper is
    // not fed again.
    if (skipper.state() == BodySkipper::State::more) taken += skipper.feed(std::string_view(stream).substr(cut));
    ASSERT_EQ(skipper.state(), end_state) << "cut at " << cut;
    // The byte count matters only for a finished body; for more or broken only the state is
    // compared.
    if (end_state == BodySkipper::State::done) {
      ASSERT_EQ(taken, body_size) << "cut at " << cut;
    }
  }
}

// A 5-byte body must be taken exactly and the next request left alone. Three bytes of a 10-byte
// body are all taken and the skipper keeps waiting. A default BodyFraming gives a skipper that is
// done before any byte.
TEST(BodySkipper, LengthBodies) {
  expect_body_ends({BodyFraming::Kind::length, 5}, "hello" "GET / HTTP/1.1\r\n\r\n", 5, BodySkipper::State::done);
  BodySkipper skipper({BodyFraming::Kind::length, 10});
  EXPECT_EQ(skipper.feed("abc"), 3u);
  EXPECT_EQ(skipper.state(), BodySkipper::State::more);
  EXPECT_EQ(BodySkipper(BodyFraming{}).state(), BodySkipper::State::done);
}

TEST(BodySkipper, ChunkedBodies) {
  using State = BodySkipper::State;
  struct Case {
    std::string body;
    State state;
  };
  // Sizes are hex in either case, may carry trailing spaces or ";" extensions, and trailer lines
  // are taken up to the blank line. A broken case is an empty or non-hex size, data not followed
  // by CRLF, a bare LF, a CR followed by something other than LF, or 17 hex digits, which overflow
  // 64 bits.
  const Case cases[] = {
      {"0\r\n\r\n", State::done},
      {"5\r\nhello\r\n0\r\n\r\n", State::done},
      {"5;ext=1\r\nhello\r\nA\r\n0123456789\r\n0\r\n\r\n", State::done},
      {"a \r\n0123456789\r\n0\r\nTrailer: x\r\nOther: y\r\n\r\n", State::done},
      {"5\r\nhello\r\n0\r\n", State::more},
      {"5\r\nhel", State::more},
      {"\r\n", State::broken},
      {"x\r\n", State::broken},
      {"5\r\nhelloXX0\r\n\r\n", State::broken},
      {"5\n", State::broken},
      {"5\r\nhello\r\n0\r\n\rX", State::broken},
      {"11111111111111111\r\n", State::broken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A next request is appended only when the body should end, so body_size, the body's own
    // length, proves the skipper stopped before "GET".
    const std::string next = c.state == State::more ? "" : "GET / HTTP/1.1\r\n\r\n";
    expect_body_ends({BodyFraming::Kind::chunked, 0}, c.body + next, c.body.size(), c.state);
  }
}

}  // namespace
}  // namespace ulmix
