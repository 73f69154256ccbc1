#pragma once
// Small text rules of HTTP/1.x heads (RFC 9110 tokens and whitespace),
// ASCII only as the heads are.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/ascii.h"

namespace ulmix {

// A non-empty run of token characters ("!#$%&'*+-.^_`|~", digits, letters).
bool is_token(std::string_view text);

// The length a "Content-Length" field (or the list of its repeated fields)
// gives: every entry the same unsigned decimal number; nothing for any other
// value ("abc", "+5", "-1", "5, 6", too large).
std::optional<std::uint64_t> content_length_value(std::string_view list);

}  // namespace ulmix
