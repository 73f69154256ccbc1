/*
 * Validates, repairs, measures and escapes UTF-8 text, driven by one private scanner that measures
 * either the well-formed sequence at the front of the text or the run of ill-formed bytes to skip
 * there. is_valid_utf8 stops at the first bad sequence, to_valid_utf8 writes one U+FFFD per
 * ill-formed run, and javascript_string_literal repairs first, so its byte-wise escaping sees only
 * valid text. last_code_point_size and utf8_prefix trust their input and walk lead and
 * continuation bytes unchecked.
 */
#include "core/util/utf8.h"

#include <algorithm>
#include <cstdint>

#include "core/util/ascii.h"

namespace ulmix {
namespace {

// Length of the well-formed sequence at the start of text, or 0 when the
// bytes there are ill-formed. With 0, the caller consumes a maximal
// ill-formed subsequence, whose length is given in bad_length.
std::size_t sequence_length(std::string_view text, std::size_t& bad_length) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t lead = byte(0);
  // A lead byte that starts no sequence is an ill-formed run of one byte.
  bad_length = 1;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Raising low for E0 and F0 rejects overlong forms; lowering high for F4 keeps code points at
    // or below U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    // A sequence cut off by the end of the text is ill-formed; bad_length already counts the bytes
    // that matched.
    if (i >= text.size()) return 0;
    std::uint8_t next = byte(i);
    if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) return 0;
    // Example: E2 82 41 matches at i = 1, setting bad_length to 2, then fails at i = 2, so two
    // bytes become one U+FFFD and the 41 is kept.
    bad_length = i + 1;
  }
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    std::size_t bad_length = 0;
    std::size_t length = sequence_length(text, bad_length);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t bad_length = 0;
    std::size_t length = sequence_length(text, bad_length);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // bad_length is at least 1, so the loop always advances.
      text.remove_prefix(bad_length);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

std::size_t last_code_point_size(std::string_view valid_text) {
  std::size_t size = 0;
  while (size < valid_text.size()) {
    // Steps back over continuation bytes until it reaches a lead byte.
    ++size;
    auto byte = static_cast<std::uint8_t>(valid_text[valid_text.size() - size]);
    if ((byte & 0xC0) != 0x80) break;
  }
  return size;
}

std::string_view utf8_prefix(std::string_view valid_text, std::size_t code_points) {
  std::size_t size = 0;
  for (std::size_t taken = 0; taken < code_points && size < valid_text.size(); ++taken) {
    // The min stops a truncated final sequence from reaching past the end.
    size = std::min(valid_text.size(), size + utf8_sequence_length(valid_text[size]));
  }
  return valid_text.substr(0, size);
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
      // Skips the two continuation bytes already written by the escape.
      i += 2;
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
  return out;
}

}  // namespace ulmix
