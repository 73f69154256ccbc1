#include "core/util/stderr_line.h"

#include <unistd.h>

#include <cerrno>
#include <initializer_list>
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

namespace {

// The parts joined into one line and written at once.
void write_joined(std::initializer_list<std::string_view> parts) noexcept {
  try {
    std::string line;
    for (std::string_view part : parts) line += part;
    write_stderr(line);
  } catch (...) {
    // Out of memory: the line is lost, the caller goes on.
  }
}

}  // namespace

void write_stderr_line(std::string_view message) noexcept { write_joined({message, "\n"}); }

void write_stderr_line(std::string_view message, std::string_view description) noexcept {
  write_joined({message, ": ", description, "\n"});
}

}  // namespace ulmix
