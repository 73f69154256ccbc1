#include "core/instance/deep_link.h"

#include <cstdint>

#include "core/util/ascii.h"
#include "core/util/utf8.h"

namespace ulmix {

std::string deep_link_target(std::string_view link_text) {
  std::string rest;
  rest.reserve(link_text.size());
  while (!link_text.empty()) {
    std::size_t found = link_text.find(deep_link_scheme_prefix);
    if (found == std::string_view::npos) {
      rest.append(link_text);
      break;
    }
    rest.append(link_text.substr(0, found));
    link_text.remove_prefix(found + deep_link_scheme_prefix.size());
  }
  // A URL parser drops every tab, CR and LF wherever it stands, so one of
  // them between two slashes would still make a "//host" of the address.
  std::size_t start = rest.find_first_not_of("/\\\t\r\n");
  if (start == std::string::npos) return "/";
  return "/" + rest.substr(start);
}

std::string javascript_string_literal(std::string_view text) {
  std::string valid = to_valid_utf8(text);
  std::string out;
  out.reserve(valid.size() + 2);
  out += '"';
  auto escape_unit = [&](unsigned unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += lower_hex_digits[(unit >> shift) & 0xF];
  };
  for (std::size_t i = 0; i < valid.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(valid[i]);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      escape_unit(byte);
    } else if (byte == 0xE2 && i + 2 < valid.size() &&
               static_cast<std::uint8_t>(valid[i + 1]) == 0x80 &&
               (static_cast<std::uint8_t>(valid[i + 2]) == 0xA8 ||
                static_cast<std::uint8_t>(valid[i + 2]) == 0xA9)) {
      // U+2028 and U+2029 end a line in older script engines.
      escape_unit(static_cast<std::uint8_t>(valid[i + 2]) == 0xA8 ? 0x2028u : 0x2029u);
      i += 2;
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
  return out;
}

std::string navigation_script(std::string_view target) {
  return "window.location.replace(" + javascript_string_literal(target) + ");";
}

}  // namespace ulmix
