#pragma once
// UTF-8 helpers for text that arrives from outside (the command line, a
// hand-off line): a validity check, a lossy repair, the byte lengths of a
// code point, the text's first code points, and the text as a script's
// string literal.

#include <cstddef>
#include <string>
#include <string_view>

namespace ulmix {

bool is_valid_utf8(std::string_view text);

// Each maximal ill-formed subsequence becomes U+FFFD; valid text is returned
// unchanged.
std::string to_valid_utf8(std::string_view text);

// Length in bytes of the character that starts with `lead` in valid UTF-8
// text (1 for a byte that cannot start one).
constexpr std::size_t utf8_sequence_length(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte < 0xC0) return 1;
  if (byte < 0xE0) return 2;
  if (byte < 0xF0) return 3;
  return 4;
}

// Length in bytes of the code point that ends valid UTF-8 text; 0 for empty.
std::size_t last_code_point_size(std::string_view valid_text);

// The first `code_points` code points of valid UTF-8 text (all of it when it
// has no more).
std::string_view utf8_prefix(std::string_view valid_text, std::size_t code_points);

// A double-quoted JavaScript string literal whose value is exactly the given
// UTF-8 text. Ill-formed UTF-8 is repaired to U+FFFD first, since a script
// can only carry Unicode text.
std::string javascript_string_literal(std::string_view text);

}  // namespace ulmix
