#pragma once
// JSON text read with every object's keys unique. nlohmann::json keeps the
// last of two equal keys silently; a record whose field is given twice must
// be refused instead.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace ulmix {

// The parsed value; an error for text that is not JSON or that repeats a key
// inside any one object.
Result<nlohmann::json> parse_json_unique_keys(std::string_view text);

}  // namespace ulmix
