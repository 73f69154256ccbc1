#pragma once
// ASCII rules for protocol text (URLs, HTTP heads, settings): no locale, so
// "I" is "i" whatever the user's language.

#include <string>
#include <string_view>

namespace ulmix {

inline constexpr std::string_view lower_hex_digits = "0123456789abcdef";
inline constexpr std::string_view upper_hex_digits = "0123456789ABCDEF";

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The value of a hexadecimal digit of either case; -1 for any other byte.
constexpr int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// Spaces and horizontal tabs, the blanks of HTTP heads and of minisign lines.
inline constexpr std::string_view blank_characters = " \t";

// `text` without any of `characters` at its end.
constexpr std::string_view trim_end(std::string_view text, std::string_view characters) {
  while (!text.empty() && characters.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
  return text;
}

// `text` without any of `characters` at either end.
constexpr std::string_view trim(std::string_view text, std::string_view characters = blank_characters) {
  while (!text.empty() && characters.find(text.front()) != std::string_view::npos) text.remove_prefix(1);
  return trim_end(text, characters);
}

std::string to_lower_ascii(std::string_view text);

// Each "%" with two hexadecimal digits becomes the byte they name; any other
// "%" stays as it is.
std::string percent_decoded(std::string_view text);

}  // namespace ulmix
