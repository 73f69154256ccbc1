#include "core/util/stderr_line.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace ulmix {

void write_stderr(std::string_view complete_line) noexcept {
  while (!complete_line.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, complete_line.data(), complete_line.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    complete_line.remove_prefix(static_cast<std::size_t>(written));
  }
}

void write_stderr_line(std::string_view message) noexcept {
  try {
    std::string line(message);
    line += '\n';
    write_stderr(line);
  } catch (...) {
    // Out of memory: the line is lost, the caller goes on.
  }
}

void write_stderr_line(std::string_view message, std::string_view description) noexcept {
  try {
    std::string line(message);
    line.append(": ").append(description).append("\n");
    write_stderr(line);
  } catch (...) {
    // Out of memory: the line is lost, the caller goes on.
  }
}

}  // namespace ulmix
