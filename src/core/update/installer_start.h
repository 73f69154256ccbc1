#pragma once
// Starting an update installer and running the scheduled-task program, with
// posix_spawn.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/result.h"

namespace ulmix::update {

// The first executable regular file `name` in a folder of PATH (empty parts
// skipped; the system's default path when PATH is unset).
std::optional<std::string> find_on_path(std::string_view name);

// $SYSTEMROOT/System32/msiexec.exe when SYSTEMROOT is set, else msiexec.exe
// found on PATH.
Result<std::string> msiexec_path();

// Starts `file` with `arguments` (its parameter text split by the rules of
// the program that reads it) and does not wait for it. Gives the child's id;
// a file that cannot be started gives the system's text.
Result<pid_t> start_installer(const std::string& file, const std::vector<std::string>& arguments);

// Runs "schtasks" from PATH with `arguments`, collects and drops its output
// and waits for it. True when it ran and exited with 0.
bool run_schtasks(const std::vector<std::string>& arguments);

}  // namespace ulmix::update
