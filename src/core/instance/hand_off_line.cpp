/*
 * Collects one LF-ended hand-off line from byte pieces, refusing it once it passes
 * `hand_off_line_limit`.
 */
#include "core/instance/hand_off_line.h"

#include "core/util/utf8.h"

namespace ulmix {

HandOffLineReader::State HandOffLineReader::feed(std::string_view bytes) {
  if (state_ != State::more) return state_;
  const std::size_t line_feed = bytes.find('\n');
  const bool ends = line_feed != std::string_view::npos;
  const std::size_t before_line_feed = ends ? line_feed : bytes.size();
  // Only the bytes before the LF count against the limit, and once the state is no longer `more`,
  // later bytes are ignored.
  if (bytes_.size() + before_line_feed > hand_off_line_limit) {
    bytes_.clear();
    bytes_.shrink_to_fit();
    return state_ = State::too_long;
  }
  bytes_.append(bytes.substr(0, ends ? line_feed + 1 : bytes.size()));
  if (ends) state_ = State::complete;
  return state_;
}

std::string HandOffLineReader::take() {
  std::string line = std::move(bytes_);
  bytes_.clear();
  if (!is_valid_utf8(line)) line.clear();
  // Drops the last code point, which is the LF when one came: "abc\n" gives "abc".
  line.resize(line.size() - last_code_point_size(line));
  return line;
}

}  // namespace ulmix
