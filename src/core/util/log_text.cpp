/*
 * Escapes and bounds outside text for one report line, walking it one UTF-8 sequence at a time.
 */
#include "core/util/log_text.h"

#include <algorithm>

#include "core/util/ascii.h"
#include "core/util/utf8.h"

namespace ulmix {
std::string log_text(std::string_view valid_utf8, std::size_t limit) {
  static constexpr std::string_view cut_mark = "...";
  std::string out;
  std::size_t i = 0;
  while (i < valid_utf8.size()) {
    const auto lead = static_cast<unsigned char>(valid_utf8[i]);
    // The clamp keeps a sequence that claims more bytes than remain from reading past the end.
    const std::size_t length = std::min(utf8_sequence_length(valid_utf8[i]), valid_utf8.size() - i);
    // U+0080 to U+009F are C2 80 to C2 9F.
    const auto second = length == 2 ? static_cast<unsigned char>(valid_utf8[i + 1]) : 0u;
    // Example: "\n" becomes "\x0a"; C2 85 becomes "\x85", because for U+0080 to U+009F the second
    // byte equals the code point.
    const bool control = (length == 1 && (lead < 0x20 || lead == 0x7F)) || (lead == 0xC2 && length == 2 && second <= 0x9F);
    const unsigned code = length == 1 ? lead : second;
    std::string piece;
    if (control) {
      piece = {'\\', 'x', lower_hex_digits[code >> 4], lower_hex_digits[code & 0xF]};
    } else if (lead == '\\') {
      piece = "\\\\";
    } else {
      piece = valid_utf8.substr(i, length);
    }
    // A piece is added whole or not at all, so no escape or character is split. Example: limit 4
    // with "abc\n" gives "abc..."; the mark can take the result 3 bytes past the limit.
    if (out.size() + piece.size() > limit) {
      out += cut_mark;
      return out;
    }
    out += piece;
    i += length;
  }
  return out;
}

}  // namespace ulmix
