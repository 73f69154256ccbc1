#pragma once
// A command record as a page posts it: one JSON object with the command name,
// the two callback ids, the optional module name and the invoke key; every
// other field is kept, together, as the command's arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/util/result.h"

namespace ulmix {

struct CommandRecord {
  std::string cmd;
  std::uint64_t callback = 0;
  std::uint64_t error = 0;
  std::optional<std::string> module;           // __velmoModule
  std::optional<nlohmann::json> invoke_key;    // __VELMO_INVOKE_KEY__ as posted, any type
  nlohmann::json arguments = nlohmann::json::object();
  // Why a field could not be read, when one held a lone UTF-16 surrogate: the
  // record is read with it replaced, and is answered with this failure
  // ("JSON error: " and the parser's words) instead of being carried out.
  std::optional<std::string> unreadable;
};

// A failure's message begins with "JSON error: " and names what is wrong.
Result<CommandRecord> parse_command_record(std::string_view text);

}  // namespace ulmix
