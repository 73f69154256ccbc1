/*
 * Reads an update manifest from an nlohmann JSON value. Each field goes through a helper that
 * treats null as absent and turns a wrong type into the updater's "JSON error: ..." text, and the
 * first failure stops the read. The version, notes and pub_date are read first. Then either the
 * "platforms" entry for this build or the top-level url, signature and flag fill the result, never
 * both. check_rfc3339_date_time validates pub_date by hand, field by field, with its own error
 * texts.
 */
#include "core/update/manifest.h"

#include <array>

namespace ulmix::update {
namespace {

using nlohmann::json;

Error json_error(std::string description) { return Error{"JSON error: " + description}; }

// Numbers of every kind, and any other type not listed, give "a number"; a discarded value gives
// "nothing".
std::string type_name(const json& value) {
  switch (value.type()) {
    case json::value_t::string: return "a string";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::null: return "null";
    case json::value_t::discarded: break;
    default: return "a number";
  }
  return "nothing";
}

// The value under `key`, or nothing when it is absent or null.
const json* field(const json& object, std::string_view key) {
  // A key that is present with a null value reads the same as a missing key, so {"notes": null}
  // gives no notes.
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

// Three outcomes: an empty optional when the key is absent or null, the string, or a type error
// that names the key.
Result<std::optional<std::string>> optional_string(const json& object, std::string_view key) {
  const json* value = field(object, key);
  if (!value) return std::optional<std::string>{};
  if (!value->is_string()) {
    return json_error("invalid type: " + type_name(*value) + ", expected a string for `" + std::string(key) + "`");
  }
  return std::optional<std::string>{value->get<std::string>()};
}

Result<bool> optional_flag(const json& object, std::string_view key) {
  const json* value = field(object, key);
  // Absent or null means false.
  if (!value) return false;
  if (!value->is_boolean()) {
    return json_error("invalid type: " + type_name(*value) + ", expected a boolean for `" + std::string(key) + "`");
  }
  return value->get<bool>();
}

Result<SemVer> read_version(const json& object) {
  const json* version = field(object, "version");
  const json* name = field(object, "name");
  // Both fields count only when neither is null: {"version":"1.0.0","name":null} is accepted.
  if (version && name) return json_error("duplicate field `version` (given as `version` and as `name`)");
  if (!version && !name) return json_error("missing field `version`");
  const json& value = version ? *version : *name;
  if (!value.is_string()) return json_error("invalid type: " + type_name(value) + ", expected a string for `version`");
  std::string_view text = value.get_ref<const std::string&>();
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  Result<SemVer> parsed = SemVer::parse(text);
  if (!parsed) return json_error("invalid value for `version`: " + parsed.error().message);
  return parsed;
}

Result<Url> read_url(std::string_view text) {
  Result<Url> url = Url::parse(text);
  if (!url) return json_error("invalid value for `url`: " + url.error().message);
  return url;
}

// `missing` names the text for an absent address or signature.
Result<PlatformEntry> read_entry(const json& object, std::string_view missing_url, std::string_view missing_signature) {
  Result<std::optional<std::string>> url = optional_string(object, "url");
  if (!url) return url.error();
  if (!*url) return json_error(std::string(missing_url));
  Result<Url> parsed_url = read_url(**url);
  if (!parsed_url) return parsed_url.error();
  Result<std::optional<std::string>> signature = optional_string(object, "signature");
  if (!signature) return signature.error();
  if (!*signature) return json_error(std::string(missing_signature));
  Result<bool> elevated = optional_flag(object, "with_elevated_task");
  if (!elevated) return elevated.error();
  return PlatformEntry{std::move(parsed_url.value()), std::move(**signature), *elevated};
}

// Bounds are checked before any character is read; on failure, `value` may hold a partly read
// number.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// Expects month 1 to 12, which the caller checks first. Leap years: 2024 and 2000 have 29 February
// days, 1900 has 28.
int days_in_month(int year, int month) {
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

}  // namespace

// Traced with 2026-12-01T09:30:00.25+01:00: the date fills indices 0 to 9, T is at 10 and the time
// fills 11 to 18. The fraction ".25" moves `at` to 22, and the offset "+01:00" takes 6 more,
// ending exactly at 28.
Result<void> check_rfc3339_date_time(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Each length check comes before the index it guards, so a short text such as "2026" fails here
  // without reading past its end.
  if (!digits(text, 0, 4, year) || text.size() < 5 || text[4] != '-' || !digits(text, 5, 2, month) ||
      text.size() < 8 || text[7] != '-' || !digits(text, 8, 2, day)) {
    return Error{"expected a date of the form YYYY-MM-DD"};
  }
  if (month < 1 || month > 12) return Error{"month out of range"};
  if (day < 1 || day > days_in_month(year, month)) return Error{"day out of range"};
  if (text.size() < 11 || (text[10] != 'T' && text[10] != 't' && text[10] != ' ')) {
    return Error{"expected \"T\" between the date and the time"};
  }
  if (!digits(text, 11, 2, hour) || text.size() < 14 || text[13] != ':' || !digits(text, 14, 2, minute) ||
      text.size() < 17 || text[16] != ':' || !digits(text, 17, 2, second)) {
    return Error{"expected a time of the form HH:MM:SS"};
  }
  // A second of 60 is allowed for a leap second.
  if (hour > 23 || minute > 59 || second > 60) return Error{"time out of range"};
  std::size_t at = 19;
  // The fraction is optional but needs at least one digit; any number of digits is accepted.
  if (at < text.size() && text[at] == '.') {
    std::size_t first = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == first) return Error{"expected digits after the decimal point"};
  }
  // A time with no offset at all, such as "2026-12-01T09:30:00", is refused.
  if (at == text.size()) return Error{"missing time zone offset"};
  if (text[at] == 'Z' || text[at] == 'z') {
    ++at;
  } else if (text[at] == '+' || text[at] == '-') {
    int offset_hour = 0, offset_minute = 0;
    if (!digits(text, at + 1, 2, offset_hour) || text.size() < at + 4 || text[at + 3] != ':' ||
        !digits(text, at + 4, 2, offset_minute)) {
      return Error{"expected a time zone offset of the form +HH:MM"};
    }
    if (offset_hour > 23 || offset_minute > 59) return Error{"time zone offset out of range"};
    // Skips the sign, two digits, the colon and two digits.
    at += 6;
  } else {
    return Error{"expected \"Z\" or a time zone offset"};
  }
  // Anything after the offset, such as a space, fails the whole check.
  if (at != text.size()) return Error{"trailing input"};
  return {};
}

Result<UpdateManifest> read_update_manifest(const json& value, std::string_view platform_key) {
  if (!value.is_object()) return json_error("invalid type: " + type_name(value) + ", expected an update manifest object");
  UpdateManifest manifest;

  Result<SemVer> version = read_version(value);
  if (!version) return version.error();
  manifest.version = std::move(version.value());

  Result<std::optional<std::string>> notes = optional_string(value, "notes");
  if (!notes) return notes.error();
  manifest.notes = std::move(notes.value());

  Result<std::optional<std::string>> pub_date = optional_string(value, "pub_date");
  if (!pub_date) return pub_date.error();
  // The text is kept as written once it passes; it is not converted to a time.
  if (*pub_date) {
    if (Result<void> valid = check_rfc3339_date_time(**pub_date); !valid) {
      return json_error("invalid value for `pub_date`: " + valid.error().message);
    }
  }
  manifest.pub_date = std::move(pub_date.value());

  // A "platforms" that is null is treated as absent, so the top-level fields are read instead.
  if (const json* platforms = field(value, "platforms")) {
    if (!platforms->is_object()) {
      return json_error("invalid type: " + type_name(*platforms) + ", expected an object for `platforms`");
    }
    manifest.has_platforms = true;
    auto entry = platforms->find(platform_key);
    // An absent entry for this platform is not an error: the manifest returns with has_platforms
    // set and no platform.
    if (entry != platforms->end()) {
      if (!entry->is_object()) {
        return json_error("invalid type: " + type_name(*entry) + ", expected an object for `platforms." +
                          std::string(platform_key) + "`");
      }
      Result<PlatformEntry> read = read_entry(*entry, "missing field `url`", "missing field `signature`");
      if (!read) return read.error();
      manifest.platform = std::move(read.value());
    }
    // With "platforms" present, the top-level url and signature are never read.
    return manifest;
  }

  Result<PlatformEntry> top_level = read_entry(value, "the `url` field was not set on the updater response",
                                               "the `signature` field was not set on the updater response");
  if (!top_level) return top_level.error();
  manifest.top_level = std::move(top_level.value());
  return manifest;
}

}  // namespace ulmix::update
