#pragma once
// Where the running executable is, as the system resolved it when it started
// the process (links followed).

#include <filesystem>

#include "core/util/result.h"

namespace ulmix {

// The error is the system's description.
Result<std::filesystem::path> executable_path();

}  // namespace ulmix
