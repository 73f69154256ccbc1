/*
 * Turns a posted text into a CommandRecord. The text is parsed as JSON, retried once with lone
 * surrogates replaced. "cmd", "callback", "error" and the optional module and key fields are taken
 * out of the object, and the rest becomes the arguments. Every failure is an Error whose message
 * starts with "JSON error: ".
 */
#include "core/bridge/bridge_record.h"

#include <optional>
#include <string>
#include <utility>

#include "core/util/strict_json.h"

namespace ulmix {
namespace {

using nlohmann::json;

Error record_error(std::string_view problem) {
  return Error{"JSON error: " + std::string(problem)};
}

Result<std::uint64_t> callback_id(json& object, const char* field) {
  auto found = object.find(field);
  if (found == object.end()) return record_error(std::string("missing field `") + field + "`");
  if (!found->is_number_unsigned()) {
    return record_error(std::string("invalid type for `") + field +
                        "`: expected a non-negative integer");
  }
  std::uint64_t id = found->get<std::uint64_t>();
  // Removing the field keeps it out of the arguments that are passed on.
  object.erase(found);
  return id;
}

// The record's value, and what made it unreadable as posted when only a lone
// surrogate did: read again with it replaced, the record still names the
// callbacks that its failure is answered through.
Result<std::pair<json, std::optional<std::string>>> read_record(std::string_view text) {
  Result<json> parsed = read_json(text);
  if (parsed) return std::pair{std::move(*parsed), std::optional<std::string>()};
  if (auto repaired = without_lone_surrogates(text)) {
    if (Result<json> reread = read_json(*repaired)) {
      // The repaired value is used, but the first parse's message is kept so that the record is
      // reported as unreadable.
      return std::pair{std::move(*reread), std::optional<std::string>("JSON error: " + parsed.error().message)};
    }
  }
  // When nothing was repaired, or the repaired text also fails, the original message is reported.
  return record_error(parsed.error().message);
}

}  // namespace

Result<CommandRecord> parse_command_record(std::string_view text) {
  auto read = read_record(text);
  if (!read) return read.error();
  json& object = read->first;
  // An array or scalar is rejected before any field is read.
  if (!object.is_object()) return record_error("invalid type: expected a command record object");

  CommandRecord record;
  auto cmd = object.find("cmd");
  if (cmd == object.end()) return record_error("missing field `cmd`");
  if (!cmd->is_string()) return record_error("invalid type for `cmd`: expected a string");
  record.cmd = cmd->get<std::string>();
  object.erase(cmd);

  auto callback = callback_id(object, "callback");
  if (!callback) return callback.error();
  record.callback = *callback;
  auto error = callback_id(object, "error");
  if (!error) return error.error();
  record.error = *error;

  if (auto module = object.find("__velmoModule"); module != object.end()) {
    if (!module->is_string()) {
      return record_error("invalid type for `__velmoModule`: expected a string");
    }
    record.module = module->get<std::string>();
    object.erase(module);
  }
  if (auto key = object.find("__VELMO_INVOKE_KEY__"); key != object.end()) {
    // Kept as whatever JSON value it is; the receiver checks that it is a string.
    record.invoke_key = std::move(*key);
    object.erase(key);
  }
  // Every field not removed above, including unknown ones, ends up in the arguments.
  record.arguments = std::move(object);
  record.unreadable = std::move(read->second);
  return record;
}

}  // namespace ulmix
