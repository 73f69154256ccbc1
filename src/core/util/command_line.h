#pragma once
// The process's own command line, read where it is needed rather than handed
// down from main.

#include <optional>
#include <string>
#include <vector>

namespace ulmix {

// The whole command line, the program's name first, as the bytes the
// system gave; empty when it cannot be read.
std::vector<std::string> full_command_line();

// Every argument after the program's name.
std::vector<std::string> command_line_arguments();

// The first argument after the program's name; nothing when there is none.
std::optional<std::string> first_command_line_argument();

}  // namespace ulmix
