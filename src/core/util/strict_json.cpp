#include "core/util/strict_json.h"

#include <exception>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/util/ascii.h"

namespace ulmix {
namespace {

using nlohmann::json;

// Thrown from the parser's callback to stop reading at once.
struct TooDeep {};

// The library's messages start with an identifier in brackets that means
// nothing to a reader of the error.
std::string without_exception_id(std::string message) {
  if (message.starts_with("[json.exception.")) {
    auto end = message.find("] ");
    if (end != std::string::npos) message.erase(0, end + 2);
  }
  return message;
}

// The code unit of the escape "\uXXXX" at `at`, if there is one.
std::optional<unsigned> unicode_escape(std::string_view text, std::size_t at) {
  if (at > text.size() || text.size() - at < 6 || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (char c : text.substr(at + 2, 4)) {
    const int digit = hex_value(c);
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(digit);
  }
  return unit;
}

// Whether the text may nest arrays and objects deeper than the bound: a scan
// of its brackets outside strings, far cheaper than the parser's callback. A
// text that is not JSON may be thought deep; the careful reading decides.
bool may_nest_too_deep(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (in_string) {
      if (c == '\\') {
        ++at;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_json_nesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> without_lone_surrogates(std::string_view text) {
  constexpr std::size_t escape_size = 6;
  std::string repaired;
  std::size_t copied = 0;
  bool found = false;
  // A backslash stands only inside strings, and each one starts an escape.
  for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
    auto unit = unicode_escape(text, at);
    if (!unit) {
      at += 2;
      continue;
    }
    if (is_high_surrogate(*unit)) {
      auto next = unicode_escape(text, at + escape_size);
      if (next && is_low_surrogate(*next)) {
        at += 2 * escape_size;
        continue;
      }
    } else if (!is_low_surrogate(*unit)) {
      at += escape_size;
      continue;
    }
    found = true;
    repaired.append(text.substr(copied, at - copied));
    repaired += "\\ufffd";
    at += escape_size;
    copied = at;
  }
  if (!found) return std::nullopt;
  repaired.append(text.substr(copied));
  return repaired;
}

Result<json> read_json(std::string_view text, JsonKeys keys) {
  std::vector<std::set<std::string>> open_objects;
  std::optional<std::string> repeated;
  auto watch = [&](int depth, json::parse_event_t event, json& parsed) {
    using Event = json::parse_event_t;
    // `depth` counts the arrays and objects around the one starting here.
    if ((event == Event::object_start || event == Event::array_start) &&
        depth >= max_json_nesting) {
      throw TooDeep{};
    }
    if (keys != JsonKeys::unique) return true;
    if (event == Event::object_start) {
      open_objects.emplace_back();
    } else if (event == Event::object_end) {
      open_objects.pop_back();
    } else if (event == Event::key && !repeated && !open_objects.empty()) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (!open_objects.back().insert(key).second) repeated = key;
    }
    return true;
  };
  try {
    // Most texts are shallow and have no key rule: the plain parser reads
    // them at twice the speed of one with a callback.
    if (keys == JsonKeys::last_wins && !may_nest_too_deep(text)) return json::parse(text);
    json value = json::parse(text.begin(), text.end(), watch);
    if (repeated) return Error{"duplicate key \"" + *repeated + "\""};
    return value;
  } catch (const TooDeep&) {
    return Error{"nesting deeper than " + std::to_string(max_json_nesting) + " levels"};
  } catch (const json::exception& failure) {
    // Syntax errors, and numbers out of range such as 1e999.
    return Error{without_exception_id(failure.what())};
  } catch (const std::exception& failure) {
    return Error{failure.what()};
  }
}

Result<json> parse_json_unique_keys(std::string_view text) {
  return read_json(text, JsonKeys::unique);
}

}  // namespace ulmix
