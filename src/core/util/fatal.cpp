#include "core/util/fatal.h"

#include <unistd.h>

#include <string>

namespace ulmix {
namespace {

[[noreturn]] void write_and_exit(const std::string& line) {
  // One write so that the line is never interleaved with another thread's;
  // _exit because nothing is to be undone, not even by destructors.
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written <= 0) break;
    rest.remove_prefix(static_cast<size_t>(written));
  }
  ::_exit(fatal_exit_code);
}

}  // namespace

void fatal(std::string_view message) {
  std::string line(message);
  line += '\n';
  write_and_exit(line);
}

void fatal(std::string_view message, std::string_view description) {
  std::string line(message);
  line += ": ";
  line += description;
  line += '\n';
  write_and_exit(line);
}

}  // namespace ulmix
