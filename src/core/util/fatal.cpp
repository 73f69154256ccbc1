/*
 * Both overloads write the line to standard error first and only then end the process with the
 * fatal exit code.
 */
#include "core/util/fatal.h"

#include "core/util/process_end.h"
#include "core/util/stderr_line.h"

namespace ulmix {

void fatal(std::string_view message) {
  write_stderr_line(message);
  end_process(fatal_exit_code);
}

void fatal(std::string_view message, std::string_view description) {
  write_stderr_line(message, description);
  end_process(fatal_exit_code);
}

}  // namespace ulmix
