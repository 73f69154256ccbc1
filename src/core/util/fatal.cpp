#include "core/util/fatal.h"

#include <unistd.h>

#include "core/util/stderr_line.h"

namespace ulmix {

// _exit because nothing is to be undone, not even by destructors.
void fatal(std::string_view message) {
  write_stderr_line(message);
  ::_exit(fatal_exit_code);
}

void fatal(std::string_view message, std::string_view description) {
  write_stderr_line(message, description);
  ::_exit(fatal_exit_code);
}

}  // namespace ulmix
