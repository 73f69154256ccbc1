/*
 * Parses one request head incrementally. advance scans only bytes added since its last call,
 * counting lines and enforcing the limits, and reports complete at the first empty line;
 * finish_head then splits the request line and header lines into views of the buffer, presuming a
 * bad request until every line parses. consume drops the finished head and resets the scan so the
 * same buffer serves the next request.
 */
#include "core/http/http_head_parser.h"

#include "core/http/http_text.h"
#include "core/util/ascii.h"

namespace ulmix {
namespace {

// HTTP/2.0 and HTTP/3.0 are recognized only to answer version_not_supported; any unlisted token
// fails, which makes a bad request.
bool parse_version(std::string_view token, HttpVersion& version, HeadVerdict& verdict) {
  struct Known {
    std::string_view token;
    HttpVersion version;
    HeadVerdict verdict;
  };
  static constexpr Known known[] = {
      {"HTTP/1.1", HttpVersion::http_1_1, HeadVerdict::request},
      {"HTTP/1.0", HttpVersion::http_1_0, HeadVerdict::request},
      {"HTTP/0.9", HttpVersion::http_0_9, HeadVerdict::request},
      {"HTTP/2.0", HttpVersion::http_1_1, HeadVerdict::version_not_supported},
      {"HTTP/3.0", HttpVersion::http_1_1, HeadVerdict::version_not_supported},
  };
  for (const Known& entry : known) {
    if (token == entry.token) {
      version = entry.version;
      verdict = entry.verdict;
      return true;
    }
  }
  return false;
}

// "METHOD SP target SP version", single spaces, nothing else.
bool parse_request_line(std::string_view line, RequestHead& head, HeadVerdict& verdict) {
  // "GET /a HTTP/1.1" gives first 3 and second 6: method "GET", target "/a". A doubled space
  // leaves the target empty and a third space is refused.
  std::size_t first = line.find(' ');
  if (first == std::string_view::npos) return false;
  std::size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  if (line.find(' ', second + 1) != std::string_view::npos) return false;
  head.method = line.substr(0, first);
  head.target = line.substr(first + 1, second - first - 1);
  if (!is_token(head.method) || head.target.empty()) return false;
  return parse_version(line.substr(second + 1), head.version, verdict);
}

// The name must be a token, so a space before the colon fails the line.
bool parse_header_line(std::string_view line, HeaderField& field) {
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  field.name = line.substr(0, colon);
  if (!is_token(field.name)) return false;
  field.value = trim(line.substr(colon + 1));
  return true;
}

}  // namespace

// "Accept: a" and "accept: b" give "a,b".
std::optional<std::string> RequestHead::field_list(std::string_view name) const {
  std::optional<std::string> list;
  for (const HeaderField& field : headers) {
    if (!equals_ignoring_case(field.name, name)) continue;
    if (list) {
      *list += ',';
      *list += field.value;
    } else {
      list.emplace(field.value);
    }
  }
  return list;
}

HeadParser::State HeadParser::advance() {
  if (state_ != State::incomplete) return state_;
  const std::size_t size = buffer_.size();
  // Starts at scanned_ so earlier bytes are not scanned again; scanned_ moves only when the buffer
  // runs out without a verdict.
  for (std::size_t i = scanned_; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(buffer_[i]);
    // lines_ is zero while still in the request line; the head then ends just past the offending
    // byte.
    if (byte >= 0x80 && lines_ == 0) {  // nothing that follows can mend the request line
      end_as_bad_request(i + 1);
      return state_ = State::complete;
    }
    // i + 1 is the head's byte count so far, checked against max_head.
    if (byte >= 0x80 || i + 1 > limits_.max_head) return state_ = State::broken;
    // i > line_start_ keeps the LF of the previous line's CR LF from pairing with a CR before it;
    // a bare LF is an ordinary byte.
    if (byte == '\n' && i > line_start_ && buffer_[i - 1] == '\r') {
      const std::size_t length = i - 1 - line_start_;
      // With lines_ zero this is an empty request line, which finish_head turns into a bad
      // request.
      if (length == 0) {  // the end of the head, or an empty request line
        finish_head(i + 1);
        return state_ = State::complete;
      }
      // lines_ counts the request line too: with 128 header lines allowed, the 130th non-empty
      // line breaks the head.
      if (length > limits_.max_line || ++lines_ > 1 + limits_.max_header_lines) {
        return state_ = State::broken;
      }
      line_start_ = i + 1;
      continue;
    }
    // A CR may be the first half of the line's end, so it is not counted yet.
    if (byte != '\r' && i - line_start_ + 1 > limits_.max_line) return state_ = State::broken;
  }
  scanned_ = size;
  return state_;
}

void HeadParser::end_as_bad_request(std::size_t end) {
  head_end_ = end;
  // Clears views left from an earlier parse.
  head_ = RequestHead{};
  verdict_ = HeadVerdict::bad_request;
}

void HeadParser::finish_head(std::size_t end) {
  end_as_bad_request(end);  // until its lines parse

  // Ends past the final CR LF, so every line's "\r\n" is found within it.
  const std::string_view all(buffer_.data(), end);
  std::size_t line_end = all.find("\r\n");
  HeadVerdict version_verdict = HeadVerdict::bad_request;
  if (!parse_request_line(all.substr(0, line_end), head_, version_verdict)) return;
  std::size_t start = line_end + 2;
  while (start < end) {
    line_end = all.find("\r\n", start);
    if (line_end == start) break;  // the empty line that ends the head
    HeaderField field;
    if (!parse_header_line(all.substr(start, line_end - start), field)) return;
    head_.headers.push_back(field);
    start = line_end + 2;
  }
  // Taken only after every header line parsed, so HTTP/2.0 with a malformed header stays a bad
  // request.
  verdict_ = version_verdict;
}

void HeadParser::consume() {
  // A broken parser stays broken; only a complete head is dropped.
  if (state_ != State::complete) return;
  // What follows the head, a body or the next request, stays at the front.
  buffer_.erase(0, head_end_);
  scanned_ = 0;
  line_start_ = 0;
  lines_ = 0;
  head_end_ = 0;
  head_ = RequestHead{};
  state_ = State::incomplete;
}

}  // namespace ulmix
