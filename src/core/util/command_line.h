#pragma once
// The process's own command line, read where it is needed rather than handed
// down from main.

#include <optional>
#include <string>
#include <vector>

namespace ulmix {

// Every argument after the program's name, as the bytes the system gave.
std::vector<std::string> command_line_arguments();

// The first argument after the program's name; nothing when there is none.
std::optional<std::string> first_command_line_argument();

}  // namespace ulmix
