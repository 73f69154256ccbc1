#pragma once
// The system's description of an errno value ("No such file or directory"),
// safe to call from any thread.

#include <string>

namespace ulmix {

std::string system_error_text(int error_number);

}  // namespace ulmix
