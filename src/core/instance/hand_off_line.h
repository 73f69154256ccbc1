#pragma once
// The hand-off line as the listener reads it from one client, in whatever
// pieces the bytes arrive: up to and including the first LF, or up to the
// client's close, and never longer than the line limit.

#include <cstddef>
#include <string>
#include <string_view>

namespace ulmix {

// The longest line, without its LF, that is handed over; a client that
// sends more is dropped, so no client can make the host grow.
inline constexpr std::size_t hand_off_line_limit = 64 * 1024;

class HandOffLineReader {
 public:
  enum class State { more, complete, too_long };

  // Takes the bytes up to the first LF; what follows it is discarded.
  State feed(std::string_view bytes);
  State state() const { return state_; }

  // The line for the handler, once the LF or the close has come: the bytes
  // less their last character, or empty when they are not valid UTF-8.
  std::string take();

 private:
  std::string bytes_;
  State state_ = State::more;
};

}  // namespace ulmix
