/*
 * Parses JSON with a callback that keeps one set of seen keys per open object, the innermost last,
 * and refuses text in which any object repeats a key.
 */
#include "core/strict_json.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulmix {

Result<nlohmann::json> parse_json_unique_keys(std::string_view text) {
  std::vector<std::set<std::string>> open_objects;
  std::optional<std::string> repeated;
  auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) {
      open_objects.emplace_back();
    } else if (event == Event::object_end) {
      open_objects.pop_back();
    } else if (event == Event::key && !repeated && !open_objects.empty()) {
      const auto& key = parsed.get_ref<const std::string&>();
      // Only the first repeated key is kept; parsing runs to the end and the error is returned
      // afterwards.
      if (!open_objects.back().insert(key).second) repeated = key;
    }
    return true;
  };
  try {
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), watch);
    if (repeated) return Error{"duplicate key \"" + *repeated + "\""};
    return value;
  } catch (const nlohmann::json::exception& error) {
    // Syntax errors come out as nlohmann's exception text.
    return Error{error.what()};
  }
}

}  // namespace ulmix
