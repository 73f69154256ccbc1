#pragma once
// Outside text made safe to put into one line of a report: it can neither
// end the line, nor drive a terminal, nor make the line arbitrarily long.

#include <cstddef>
#include <string>
#include <string_view>

namespace ulmix {

// The longest text, in bytes, that a report carries of one outside value.
inline constexpr std::size_t log_text_limit = 256;

// Valid UTF-8 text with each control character (U+0000 to U+001F, U+007F
// to U+009F) written as "\x" and two hexadecimal digits, and a backslash as
// "\\", so that what is shown can be told apart from an escape. Cut to at
// most `limit` bytes at a character boundary, with "..." after a cut.
std::string log_text(std::string_view valid_utf8, std::size_t limit = log_text_limit);

}  // namespace ulmix
