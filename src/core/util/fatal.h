#pragma once
// The end of the process after a failure it cannot go on from: the message
// (and, for an error, ": " and its description) on standard error, exit code
// 101, nothing undone and no dialog.

#include <string_view>

namespace ulmix {

inline constexpr int fatal_exit_code = 101;

[[noreturn]] void fatal(std::string_view message);
[[noreturn]] void fatal(std::string_view message, std::string_view description);

}  // namespace ulmix
