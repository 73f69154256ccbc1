/*
 * Lowercases text byte by byte and decodes percent escapes, both on the ASCII rules of ascii.h.
 */
#include "core/util/ascii.h"

namespace ulmix {

std::string to_lower_ascii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  return lower;
}

std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Example: "a%2fb" gives "a/b", while "%zz" and a "%" with fewer than two digits after it are
    // copied as they are; "%00" gives a NUL byte.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace ulmix
