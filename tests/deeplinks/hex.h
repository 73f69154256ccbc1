#pragma once
// Hex text of bytes, so that lines with control characters, ill-formed
// UTF-8 and line feeds cross process boundaries and show in failures intact.

#include <string>
#include <string_view>

#include "core/util/ascii.h"

namespace ulmix::testing_hex {

inline std::string to_hex(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    out += lower_hex_digits[c >> 4];
    out += lower_hex_digits[c & 0xF];
  }
  return out;
}

inline std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(hex_value(hex[i]) * 16 + hex_value(hex[i + 1]));
  }
  return out;
}

}  // namespace ulmix::testing_hex
