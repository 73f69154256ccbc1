#pragma once
// One running instance per user: a start first asks whether an instance
// already listens on the hand-off socket; if one does, the start hands it
// its first argument and ends with exit code 0 before it loads, opens or
// changes anything.

#include <optional>
#include <string>
#include <string_view>

#include "core/util/result.h"

namespace ulmix {

inline constexpr int hand_off_connect_timeout_ms = 50;

// Set once, when this process became the running instance; read by the link
// listener and the scheme registration. Nothing before that.
std::optional<std::string_view> instance_identifier();

// Hands the process's first command-line argument to the running instance
// and ends the process with exit code 0, or returns when none answered,
// having stored the identifier. A second call that gets this far fails with
// "prepare() called more than once with different identifiers.".
Result<void> check_running_instance(std::string_view identifier);

// The same with the argument given; nothing means the process has none.
Result<void> check_running_instance(std::string_view identifier, const std::optional<std::string>& first_argument);

}  // namespace ulmix
