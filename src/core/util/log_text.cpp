#include "core/util/log_text.h"

#include <algorithm>

namespace ulmix {
namespace {

// Byte length of the UTF-8 character that starts with `lead`.
std::size_t character_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::string log_text(std::string_view valid_utf8, std::size_t limit) {
  static constexpr char hex[] = "0123456789abcdef";
  static constexpr std::string_view cut_mark = "...";
  std::string out;
  std::size_t i = 0;
  while (i < valid_utf8.size()) {
    const auto lead = static_cast<unsigned char>(valid_utf8[i]);
    const std::size_t length = std::min(character_length(lead), valid_utf8.size() - i);
    // U+0080 to U+009F are C2 80 to C2 9F.
    const auto second = length == 2 ? static_cast<unsigned char>(valid_utf8[i + 1]) : 0u;
    const bool control = (length == 1 && (lead < 0x20 || lead == 0x7F)) || (lead == 0xC2 && length == 2 && second <= 0x9F);
    const unsigned code = length == 1 ? lead : second;
    std::string piece;
    if (control) {
      piece = {'\\', 'x', hex[code >> 4], hex[code & 0xF]};
    } else if (lead == '\\') {
      piece = "\\\\";
    } else {
      piece = valid_utf8.substr(i, length);
    }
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
