/*
 * Reads typed fields out of command arguments. Each reader first checks that the surrounding value
 * is an object and looks the field up; present() does this for the required readers. Required
 * readers then insist on one JSON type. Optional readers treat a missing or null field as none or
 * as the fallback, but still refuse a value of another type. Every failure is built by
 * missing_field or invalid_type, so its message names the field and the object around it.
 */
#include "core/bridge/command_fields.h"

#include <cmath>
#include <limits>

namespace ulmix {
namespace {

using nlohmann::json;

Result<const json*> present(const json& object, std::string_view field, std::string_view where) {
  if (!object.is_object()) return invalid_type(field, where, "an object around it");
  auto found = object.find(field);
  if (found == object.end()) return missing_field(field, where);
  // The pointer refers into `object` and stays valid only while that object lives and is not
  // changed.
  return &*found;
}

template <typename Whole>
Result<Whole> whole_field(const json& object, std::string_view field, std::string_view where,
                          std::string_view expected) {
  auto value = present(object, field, where);
  if (!value) return value.error();
  const json& number = **value;
  // A parsed non-negative number is stored as unsigned and a negative one as signed. So -1 falls
  // through to the type error, and so does 4294967296 for u32. A float such as 3.0 is neither kind
  // and is refused.
  if (number.is_number_unsigned() && number.get<std::uint64_t>() <= std::numeric_limits<Whole>::max()) {
    return static_cast<Whole>(number.get<std::uint64_t>());
  }
  // This handles signed storage, which comes from values built in code rather than parsed. A
  // negative value fails the >= 0 check before any cast.
  if (number.is_number_integer() && number.get<std::int64_t>() >= 0 &&
      static_cast<std::uint64_t>(number.get<std::int64_t>()) <= std::numeric_limits<Whole>::max()) {
    return static_cast<Whole>(number.get<std::int64_t>());
  }
  return invalid_type(field, where, expected);
}

}  // namespace

Error missing_field(std::string_view field, std::string_view where) {
  return Error{"missing field `" + std::string(field) + "` in `" + std::string(where) + "`"};
}

Error invalid_type(std::string_view field, std::string_view where, std::string_view expected) {
  return Error{"invalid type for `" + std::string(field) + "` in `" + std::string(where) +
               "`: expected " + std::string(expected)};
}

Result<const json*> object_field(const json& object, std::string_view field, std::string_view where) {
  auto value = present(object, field, where);
  if (!value) return value.error();
  if (!(*value)->is_object()) return invalid_type(field, where, "an object");
  return *value;
}

Result<std::string> string_field(const json& object, std::string_view field, std::string_view where) {
  auto value = present(object, field, where);
  if (!value) return value.error();
  if (!(*value)->is_string()) return invalid_type(field, where, "a string");
  return (*value)->get<std::string>();
}

Result<bool> bool_field(const json& object, std::string_view field, std::string_view where) {
  auto value = present(object, field, where);
  if (!value) return value.error();
  if (!(*value)->is_boolean()) return invalid_type(field, where, "a boolean");
  return (*value)->get<bool>();
}

Result<double> number_field(const json& object, std::string_view field, std::string_view where) {
  auto value = present(object, field, where);
  if (!value) return value.error();
  // Integers are accepted and converted to double; infinities and NaN are refused as "a number".
  if (!(*value)->is_number() || !std::isfinite((*value)->get<double>())) {
    return invalid_type(field, where, "a number");
  }
  return (*value)->get<double>();
}

Result<std::uint32_t> u32_field(const json& object, std::string_view field, std::string_view where) {
  return whole_field<std::uint32_t>(object, field, where, "an unsigned 32-bit integer");
}

Result<std::uint64_t> u64_field(const json& object, std::string_view field, std::string_view where) {
  return whole_field<std::uint64_t>(object, field, where, "an unsigned integer");
}

Result<std::optional<std::string>> optional_string_field(const json& object, std::string_view field,
                                                         std::string_view where) {
  if (!object.is_object()) return invalid_type(field, where, "an object around it");
  auto found = object.find(field);
  // A missing field and an explicit null both give an empty optional, not an error.
  if (found == object.end() || found->is_null()) return std::optional<std::string>{};
  if (!found->is_string()) return invalid_type(field, where, "a string");
  return std::optional<std::string>(found->get<std::string>());
}

Result<std::vector<std::string>> string_list_field(const json& object, std::string_view field,
                                                   std::string_view where) {
  auto value = present(object, field, where);
  if (!value) return value.error();
  if (!(*value)->is_array()) return invalid_type(field, where, "an array of strings");
  std::vector<std::string> items;
  for (const json& item : **value) {
    // The first non-string item fails the whole list. An empty array gives an empty vector.
    if (!item.is_string()) return invalid_type(field, where, "an array of strings");
    items.push_back(item.get<std::string>());
  }
  return items;
}

Result<bool> optional_bool_field(const json& object, std::string_view field, std::string_view where,
                                 bool fallback) {
  if (!object.is_object()) return invalid_type(field, where, "an object around it");
  auto found = object.find(field);
  if (found == object.end() || found->is_null()) return fallback;
  if (!found->is_boolean()) return invalid_type(field, where, "a boolean");
  return found->get<bool>();
}

Result<const json*> optional_object_field(const json& object, std::string_view field,
                                          std::string_view where) {
  if (!object.is_object()) return invalid_type(field, where, "an object around it");
  auto found = object.find(field);
  // A null pointer means the field is absent or null; callers must check it before dereferencing.
  if (found == object.end() || found->is_null()) return static_cast<const json*>(nullptr);
  if (!found->is_object()) return invalid_type(field, where, "an object");
  return &*found;
}

}  // namespace ulmix
