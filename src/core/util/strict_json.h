#pragma once
// JSON text read from outside (a page's records, a window request) into a
// value, whatever the text holds: every failure comes back as an Error with
// the parser's words, never as an exception.
//
// Copying, comparing and writing a value walk it recursively, so the nesting
// of arrays and objects is bounded while reading, before anything else
// touches the value. nlohmann::json also keeps the last of two equal keys
// silently; a record whose field is given twice can be refused instead.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/util/result.h"

namespace ulmix {

// Deepest nesting of arrays and objects that a reader accepts; the value
// `[[1]]` is nested two levels deep.
inline constexpr int max_json_nesting = 128;

enum class JsonKeys { last_wins, unique };

// The parsed value; an error for text that is not JSON, for a number beyond
// the range of a double, for nesting deeper than max_json_nesting and, with
// JsonKeys::unique, for a key repeated inside any one object.
Result<nlohmann::json> read_json(std::string_view text, JsonKeys keys = JsonKeys::last_wins);

// The text with every escape of a lone UTF-16 surrogate (one of \uD800 to
// \uDFFF that is not half of a high-low pair, as a script string cut between
// the halves holds) written as \uFFFD instead; none when it has none. JSON
// allows such escapes, but no UTF-8 text can hold what they stand for.
std::optional<std::string> without_lone_surrogates(std::string_view json_text);

// read_json with JsonKeys::unique.
Result<nlohmann::json> parse_json_unique_keys(std::string_view text);

}  // namespace ulmix
