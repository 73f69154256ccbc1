#pragma once
// Hex text of bytes, so that lines with control characters, ill-formed
// UTF-8 and line feeds cross process boundaries and show in failures intact.

#include <string>
#include <string_view>

namespace ulmix::testing_hex {

inline std::string to_hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

inline std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

}  // namespace ulmix::testing_hex
