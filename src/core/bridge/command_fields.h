#pragma once
// Reading the arguments of a bridge command: each failure names the field
// and the object it belongs to, as "missing field `path` in `message`".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/result.h"

namespace ulmix {

Error missing_field(std::string_view field, std::string_view where);
Error invalid_type(std::string_view field, std::string_view where, std::string_view expected);

// A field that must be there with the JSON type asked for.
Result<const nlohmann::json*> object_field(const nlohmann::json& object, std::string_view field,
                                           std::string_view where);
Result<std::string> string_field(const nlohmann::json& object, std::string_view field,
                                 std::string_view where);
Result<bool> bool_field(const nlohmann::json& object, std::string_view field, std::string_view where);
Result<double> number_field(const nlohmann::json& object, std::string_view field, std::string_view where);
Result<std::uint32_t> u32_field(const nlohmann::json& object, std::string_view field,
                                std::string_view where);
Result<std::uint64_t> u64_field(const nlohmann::json& object, std::string_view field,
                                std::string_view where);
Result<std::vector<std::string>> string_list_field(const nlohmann::json& object,
                                                   std::string_view field, std::string_view where);

// A field that may be missing or null (none); a value of another type fails.
Result<std::optional<std::string>> optional_string_field(const nlohmann::json& object,
                                                         std::string_view field,
                                                         std::string_view where);
Result<bool> optional_bool_field(const nlohmann::json& object, std::string_view field,
                                 std::string_view where, bool fallback);
Result<const nlohmann::json*> optional_object_field(const nlohmann::json& object,
                                                    std::string_view field,
                                                    std::string_view where);

}  // namespace ulmix
