#pragma once
// UTF-8 helpers for text that arrives from outside (the command line, a
// hand-off line): a validity check, a lossy repair, and the byte length of
// the last code point.

#include <cstddef>
#include <string>
#include <string_view>

namespace ulmix {

bool is_valid_utf8(std::string_view text);

// Each maximal ill-formed subsequence becomes U+FFFD; valid text is returned
// unchanged.
std::string to_valid_utf8(std::string_view text);

// Length in bytes of the code point that ends valid UTF-8 text; 0 for empty.
std::size_t last_code_point_size(std::string_view valid_text);

}  // namespace ulmix
