/*
 * Reads the whole of /proc/self/cmdline, in which the arguments are separated by NUL bytes, and
 * returns the argument that follows the program name.
 */
#include "core/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/unique_fd.h"

namespace ulmix {

std::optional<std::string> first_command_line_argument() {
  UniqueFd file(::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC));
  if (!file) return std::nullopt;
  std::string all;
  char buffer[4096];
  // The read loop runs until end of file because the command line can be longer than the buffer;
  // any read error gives none.
  for (;;) {
    ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    all.append(buffer, static_cast<std::size_t>(got));
  }
  std::size_t end_of_name = all.find('\0');
  // No NUL at all, or nothing after the program name's NUL, means there is no argument. An empty
  // first argument ("prog\0\0") gives an empty string.
  if (end_of_name == std::string::npos || end_of_name + 1 >= all.size()) return std::nullopt;
  std::size_t start = end_of_name + 1;
  std::size_t end = all.find('\0', start);
  // The last argument may have no NUL after it, so the end of the text ends it.
  if (end == std::string::npos) end = all.size();
  return all.substr(start, end - start);
}

}  // namespace ulmix
