#pragma once
// Small text rules of HTTP/1.x heads (RFC 9110 tokens and whitespace),
// ASCII only as the heads are.

#include <string>
#include <string_view>

namespace ulmix {

// A non-empty run of token characters ("!#$%&'*+-.^_`|~", digits, letters).
bool is_token(std::string_view text);

// `text` without spaces and horizontal tabs at either end.
std::string_view trim_whitespace(std::string_view text);

bool equals_ignoring_case(std::string_view a, std::string_view b);

std::string to_lower_ascii(std::string_view text);

}  // namespace ulmix
