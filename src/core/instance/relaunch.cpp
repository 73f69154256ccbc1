#include "core/instance/relaunch.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/util/command_line.h"
#include "core/util/system_error.h"
#include "core/util/unique_fd.h"

extern char** environ;

namespace ulmix {
namespace {

// Names a descriptor that polls readable once the replaced process has
// ended: a pidfd of that process (readable once its last thread is gone, and
// with it every descriptor it held), or where the system has none the read
// end of a pipe whose write end only that process held.
constexpr const char* wait_variable = "ULMIX_RELAUNCH_WAIT_FD";
constexpr int wait_limit_ms = 10000;

// The descriptor the replacement watches; the pipe's write end, when it is
// one, stays open in this process until it ends.
Result<UniqueFd> end_of_this_process() {
  UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0)));
  if (pidfd) return pidfd;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return Error{"relaunch: " + system_error_text(errno)};
  return UniqueFd(ends[0]);
}

}  // namespace

Result<void> start_replacement_instance() {
  std::vector<std::string> arguments = full_command_line();
  if (arguments.empty()) return Error{"relaunch: the process's own arguments cannot be read"};
  auto watched = end_of_this_process();
  if (!watched) return watched.error();

  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (std::string_view(*entry).starts_with(std::string(wait_variable) + "=")) continue;
    environment.emplace_back(*entry);
  }
  environment.push_back(std::string(wait_variable) + "=" + std::to_string(watched->get()));
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // That descriptor alone crosses into the new process.
  ::fcntl(watched->get(), F_SETFD, 0);
  pid_t child = 0;
  int failed = ::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data());
  ::fcntl(watched->get(), F_SETFD, FD_CLOEXEC);
  if (failed != 0) return Error{"relaunch: " + system_error_text(failed)};
  return {};
}

void wait_for_replaced_instance() {
  const char* value = std::getenv(wait_variable);
  if (!value) return;
  std::string text(value);
  ::unsetenv(wait_variable);
  int fd = -1;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), fd);
  if (failure != std::errc{} || end != text.data() + text.size() || fd < 0) return;
  UniqueFd watched(fd);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  pollfd wait{fd, POLLIN, 0};
  for (int waited = 0; waited < wait_limit_ms; waited += 100) {
    int ready = ::poll(&wait, 1, 100);
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0) return;  // the process has ended (the pipe: end of file)
  }
}

}  // namespace ulmix
