/*
 * Finds where a request body ends and walks over it without keeping it. body_framing picks the
 * framing from the head; a BodySkipper built from it is then fed the connection's bytes piece by
 * piece, each call saying how many it took, until its state leaves more. A length body is a
 * countdown; a chunked one runs byte by byte through size lines, chunk data, the CR LF after each
 * chunk and trailer lines, with bounds on size lines and trailers. Done and broken are final.
 */
#include "core/http/http_body.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/http/http_text.h"
#include "core/util/ascii.h"

namespace ulmix {
namespace {

constexpr std::size_t max_size_line = 4096;
constexpr std::size_t max_trailers = 64 * 1024;

}  // namespace

std::optional<BodyFraming> body_framing(const RequestHead& head) {
  if (auto codings = head.field_list("Transfer-Encoding")) {
    std::string_view list = *codings;
    // The coding after the last comma, parameters cut: "gzip, chunked" gives " chunked", trimmed
    // to "chunked". Any other last coding leaves the end unknown.
    std::string_view last = list.substr(list.rfind(',') == std::string_view::npos ? 0 : list.rfind(',') + 1);
    last = trim(last.substr(0, last.find(';')));
    if (!equals_ignoring_case(last, "chunked")) return std::nullopt;
    return BodyFraming{BodyFraming::Kind::chunked, 0};
  }
  // Reached only without Transfer-Encoding, which wins when both are sent.
  if (auto list = head.field_list("Content-Length")) {
    auto length = content_length_value(*list);
    if (!length) return std::nullopt;
    // A zero length is framed as no body, so the skipper starts done.
    if (*length == 0) return BodyFraming{};
    return BodyFraming{BodyFraming::Kind::length, *length};
  }
  return BodyFraming{};
}

BodySkipper::BodySkipper(BodyFraming framing) {
  switch (framing.kind) {
    case BodyFraming::Kind::none: state_ = State::done; break;
    case BodyFraming::Kind::length: remaining_ = framing.length; break;
    case BodyFraming::Kind::chunked: chunked_ = true; break;
  }
}

std::size_t BodySkipper::feed(std::string_view bytes) {
  if (state_ != State::more) return 0;
  if (chunked_) return feed_chunked(bytes);
  // The minimum is taken in 64 bits before narrowing, so a length beyond size_t is never cut
  // short.
  std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, bytes.size()));
  remaining_ -= taken;
  if (remaining_ == 0) state_ = State::done;
  return taken;
}

// A size line without a hex digit is malformed. A size of zero is the last chunk, after which only
// trailer lines follow.
bool BodySkipper::end_size_line() {
  if (!saw_digit_) return false;
  remaining_ = size_;
  step_ = size_ == 0 ? Step::trailer_line : Step::data;
  size_ = 0;
  saw_digit_ = in_extension_ = last_was_cr_ = false;
  line_length_ = 0;
  return true;
}

std::size_t BodySkipper::feed_chunked(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && state_ == State::more) {
    if (step_ == Step::data) {
      // Chunk data is taken in bulk without looking at it.
      std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, bytes.size() - i));
      remaining_ -= taken;
      i += taken;
      if (remaining_ == 0) step_ = Step::data_end;
      continue;
    }
    const char c = bytes[i++];
    // A line ends only at LF right after CR; a CR followed by anything else breaks the body.
    const bool line_end = last_was_cr_ && c == '\n';
    if (last_was_cr_ && !line_end) {
      state_ = State::broken;
      break;
    }
    last_was_cr_ = c == '\r';
    // The CR is settled by the byte after it, so it is not counted in the line.
    if (last_was_cr_) continue;
    switch (step_) {
      case Step::size_line:
        if (line_end) {
          if (!end_size_line()) state_ = State::broken;
        } else if (++line_length_ > max_size_line) {
          state_ = State::broken;
        } else if (in_extension_) {
        } else if (int digit = hex_value(c); digit >= 0) {
          // "1A" gives 1, then 1 * 16 + 10 = 26; a size already past a sixteenth of the 64-bit
          // range would overflow with one more digit.
          if (size_ > (std::numeric_limits<std::uint64_t>::max() >> 4)) state_ = State::broken;
          size_ = size_ * 16 + static_cast<unsigned>(digit);
          saw_digit_ = true;
        } else if (c == ';' || c == ' ' || c == '\t') {
          in_extension_ = true;
        } else {
          state_ = State::broken;
        }
        break;
      case Step::data_end:
        if (line_end) {
          // Only CR LF may follow chunk data.
          step_ = Step::size_line;
        } else {
          state_ = State::broken;
        }
        break;
      case Step::trailer_line:
        if (line_end) {
          // An empty trailer line ends the body; trailer_bytes_ totals all trailer lines against
          // max_trailers.
          if (line_length_ == 0) state_ = State::done;
          line_length_ = 0;
        } else {
          ++line_length_;
          if (++trailer_bytes_ > max_trailers) state_ = State::broken;
        }
        break;
      case Step::data:
        break;
    }
  }
  // The loop stops once the state leaves more, so bytes after the body's end are not taken.
  return i;
}

}  // namespace ulmix
