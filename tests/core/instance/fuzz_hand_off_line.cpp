// libFuzzer target: arbitrary bytes as what one client sends, read in pieces
// of a size taken from the first byte. The line handed over must not depend
// on the pieces, must be what the first LF (or the close) ends less its last
// character, valid UTF-8 and within the limit; a longer line is dropped.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/instance/hand_off_line.h"
#include "core/util/utf8.h"

namespace {

using namespace ulmix;

struct Outcome {
  HandOffLineReader::State state;
  std::string text;
};

Outcome read(std::string_view stream, std::size_t piece) {
  HandOffLineReader reader;
  std::size_t offset = 0;
  while (reader.state() == HandOffLineReader::State::more && offset < stream.size()) {
    std::size_t take = std::min(piece, stream.size() - offset);
    reader.feed(stream.substr(offset, take));
    offset += take;
  }
  Outcome outcome{reader.state(), {}};
  if (outcome.state != HandOffLineReader::State::too_long) outcome.text = reader.take();
  return outcome;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Long lines without many input bytes: the second byte repeats the rest.
  std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!stream.empty() && static_cast<unsigned char>(stream[0]) >= 0xF0) {
    std::string grown;
    while (grown.size() < hand_off_line_limit + 16) grown += stream;
    stream = grown.substr(0, hand_off_line_limit - 8 + (data[0] % 32));
  }
  const std::size_t piece = 1 + data[0] % 64;

  const Outcome whole = read(stream, stream.size() + 1);
  const Outcome pieces = read(stream, piece);
  check(whole.state == pieces.state && whole.text == pieces.text);

  const std::size_t line_feed = stream.find('\n');
  const std::string_view line = std::string_view(stream).substr(0, line_feed);
  if (line.size() > hand_off_line_limit) {
    check(whole.state == HandOffLineReader::State::too_long);
    return 0;
  }
  check(whole.state != HandOffLineReader::State::too_long);
  const std::string_view received =
      std::string_view(stream).substr(0, line_feed == std::string::npos ? stream.size() : line_feed + 1);
  if (!is_valid_utf8(received)) {
    check(whole.text.empty());
  } else {
    check(whole.text == received.substr(0, received.size() - last_code_point_size(received)));
  }
  check(whole.text.size() <= hand_off_line_limit && is_valid_utf8(whole.text));
  return 0;
}
