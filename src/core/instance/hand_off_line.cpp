#include "core/instance/hand_off_line.h"

#include "core/util/utf8.h"

namespace ulmix {

HandOffLineReader::State HandOffLineReader::feed(std::string_view bytes) {
  if (state_ != State::more) return state_;
  const std::size_t line_feed = bytes.find('\n');
  const bool ends = line_feed != std::string_view::npos;
  const std::size_t before_line_feed = ends ? line_feed : bytes.size();
  if (bytes_.size() + before_line_feed > hand_off_line_limit) {
    bytes_.clear();
    bytes_.shrink_to_fit();
    return state_ = State::too_long;
  }
  bytes_.append(bytes.substr(0, ends ? line_feed + 1 : bytes.size()));
  if (ends) state_ = State::complete;
  return state_;
}

HandOffLineReader::Line HandOffLineReader::take(std::optional<std::string> read_error) {
  Line line{std::move(bytes_), std::move(read_error)};
  bytes_.clear();
  if (!is_valid_utf8(line.text)) {
    line.text.clear();
    if (!line.error) line.error = "stream did not contain valid UTF-8";
  }
  line.text.resize(line.text.size() - last_code_point_size(line.text));
  return line;
}

}  // namespace ulmix
