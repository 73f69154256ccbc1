#pragma once
// The process's own command line, read where it is needed rather than handed
// down from main: the first argument after the program name.

#include <optional>
#include <string>

namespace ulmix {

// The first argument after the program's name, as the bytes the system gave;
// nothing when there is none.
std::optional<std::string> first_command_line_argument();

}  // namespace ulmix
