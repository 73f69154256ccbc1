#pragma once
// Small text rules of HTTP/1.x heads (RFC 9110 tokens and whitespace),
// ASCII only as the heads are.

#include <string>
#include <string_view>

#include "core/util/ascii.h"

namespace ulmix {

// A non-empty run of token characters ("!#$%&'*+-.^_`|~", digits, letters).
bool is_token(std::string_view text);

// `text` without spaces and horizontal tabs at either end.
std::string_view trim_whitespace(std::string_view text);

}  // namespace ulmix
