#pragma once

#include <string_view>

namespace ulmix::host {

// Returns only when no running instance answered; otherwise hands the first
// argument over and ends the process with 0. Filled in by the single-instance
// layer, which must decide before any GUI library is loaded.
void check_running_instance(std::string_view identifier);

}  // namespace ulmix::host
