#pragma once
// Reads one HTTP/1.x request head out of the bytes a connection has received,
// however the reads split them: lines end in CR LF only, every byte is ASCII,
// and the head ends at the first empty line. A request line with a byte above
// 0x7F is a bad request at that byte; such a byte in a later line breaks the
// head.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmix {

// Bounds past anything a real client sends; a head beyond them is dropped
// like a broken one, so that one client cannot make the server hold memory.
struct HeadLimits {
  std::size_t max_line = 96 * 1024;   // bytes of one line, CR LF excluded
  std::size_t max_head = 256 * 1024;  // bytes of the whole head, CR LF included
  std::size_t max_header_lines = 128;
};

enum class HttpVersion { http_0_9, http_1_0, http_1_1 };

struct HeaderField {
  std::string_view name;
  std::string_view value;  // without the whitespace around it
};

struct RequestHead {
  std::string_view method;
  std::string_view target;
  HttpVersion version = HttpVersion::http_1_1;
  std::vector<HeaderField> headers;

  // Every value of the fields named `name` (any letter case), joined with ","
  // as a list header is; nothing when there is no such field.
  std::optional<std::string> field_list(std::string_view name) const;
};

// What a complete head amounts to.
enum class HeadVerdict {
  request,                // a request to serve
  version_not_supported,  // HTTP/2.0 or HTTP/3.0: 505, the connection stays open
  bad_request,            // another version, a malformed request or header line: 400, close
};

class HeadParser {
 public:
  enum class State {
    incomplete,  // more bytes are needed
    complete,    // head() and verdict() tell what arrived
    broken,      // a non-ASCII header line or a bound exceeded: close without an answer
  };

  explicit HeadParser(HeadLimits limits = {}) : limits_(limits) {}

  // The bytes received so far, the current head at the front. Append to it,
  // then call advance(); after a complete head, consume() drops it.
  std::string& buffer() { return buffer_; }

  State advance();

  HeadVerdict verdict() const { return verdict_; }
  // Views into buffer(), valid until the next consume() or append.
  const RequestHead& head() const { return head_; }

  // Drops the complete head from the front of the buffer; what follows it
  // (a body, a further request) stays.
  void consume();

 private:
  void finish_head(std::size_t end);
  // The head ends at `end` as a bad request, whatever else it holds.
  void end_as_bad_request(std::size_t end);

  HeadLimits limits_;
  std::string buffer_;
  std::size_t scanned_ = 0;
  std::size_t line_start_ = 0;
  std::size_t lines_ = 0;
  std::size_t head_end_ = 0;
  State state_ = State::incomplete;
  HeadVerdict verdict_ = HeadVerdict::request;
  RequestHead head_;
};

}  // namespace ulmix
