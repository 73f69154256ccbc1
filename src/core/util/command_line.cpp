/*
 * Reads the process's command line from /proc/self/cmdline and splits it at NUL bytes; the other
 * two functions drop the program's name from that list.
 */
#include "core/util/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/util/unique_fd.h"

namespace ulmix {

std::vector<std::string> full_command_line() {
  UniqueFd file(::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC));
  // A file that cannot be opened or read gives an empty list, not an error.
  if (!file) return {};
  std::string all;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) return {};
    if (got == 0) break;
    all.append(buffer, static_cast<std::size_t>(got));
  }
  // Each argument ends with a NUL.
  std::vector<std::string> arguments;
  // The final NUL ends the last argument without adding an empty one, but an empty argument is
  // kept: "app\0-x\0\0" gives "app", "-x" and "".
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

std::vector<std::string> command_line_arguments() {
  std::vector<std::string> arguments = full_command_line();
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

std::optional<std::string> first_command_line_argument() {
  std::vector<std::string> arguments = command_line_arguments();
  if (arguments.empty()) return std::nullopt;
  return arguments.front();
}

}  // namespace ulmix
