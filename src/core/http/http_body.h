#pragma once
// The body that follows a request head. The asset server answers without
// reading it, but it still has to be skipped so that its bytes are not taken
// for the next request on a kept-alive connection.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/http/http_head_parser.h"

namespace ulmix {

struct BodyFraming {
  enum class Kind { none, length, chunked };
  Kind kind = Kind::none;
  std::uint64_t length = 0;
};

// From "Transfer-Encoding" (chunked last) or else "Content-Length"; nothing
// when neither says where the body ends (a 400 answer).
std::optional<BodyFraming> body_framing(const RequestHead& head);

// Walks over a body in whatever pieces it arrives.
class BodySkipper {
 public:
  enum class State { more, done, broken };

  explicit BodySkipper(BodyFraming framing);

  // Takes what it can of `bytes` and says how many bytes it took; the rest
  // belongs to the next request.
  std::size_t feed(std::string_view bytes);
  State state() const { return state_; }

 private:
  enum class Step { size_line, data, data_end, trailer_line };

  std::size_t feed_chunked(std::string_view bytes);
  bool end_size_line();

  State state_ = State::more;
  bool chunked_ = false;
  Step step_ = Step::size_line;
  std::uint64_t remaining_ = 0;
  // The current size or trailer line; only its length and a few bytes matter.
  std::uint64_t size_ = 0;
  std::size_t line_length_ = 0;
  bool in_extension_ = false;
  bool saw_digit_ = false;
  bool last_was_cr_ = false;
  std::size_t trailer_bytes_ = 0;
};

}  // namespace ulmix
