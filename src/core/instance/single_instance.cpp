#include "core/instance/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include "core/util/command_line.h"
#include "core/instance/local_socket.h"
#include "core/instance/relaunch.h"
#include "core/util/utf8.h"

namespace ulmix {
namespace {

// Written before the listener thread starts and never changed after, so the
// readers need no lock; the atomic only makes a second write detectable.
std::atomic<const std::string*> identifier_cell{nullptr};

Result<void> store_instance_identifier(std::string_view identifier) {
  auto* stored = new std::string(identifier);  // lives as long as the process
  const std::string* expected = nullptr;
  if (!identifier_cell.compare_exchange_strong(expected, stored)) {
    delete stored;
    return Error{"prepare() called more than once with different identifiers."};
  }
  return {};
}

// MSG_NOSIGNAL: a listener that went away must not end this process with
// SIGPIPE; the exit code stays 0 whatever the writes do.
void send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

[[noreturn]] void hand_off(int fd, const std::optional<std::string>& first_argument) {
  // Bringing the running instance to the foreground needs no permission
  // from this process on Linux, so that step has nothing to do here.
  std::string text = to_valid_utf8(first_argument.value_or(std::string()));
  if (!text.empty()) send_all(fd, text);
  send_all(fd, "\n");
  ::_exit(0);
}

using Clock = std::chrono::steady_clock;

// How often a waiting start looks again, and for how long in all before it
// goes on as an instance of its own (an ending process is gone long before).
constexpr std::chrono::milliseconds retry_interval{20};
constexpr std::chrono::seconds holder_wait_limit{10};
constexpr std::chrono::seconds holder_gone_limit{2};

// Waits for a process to be gone as a whole: its pidfd polls readable only
// once its last thread has ended, and so every descriptor it held (the
// hand-off socket and the lock, its port) has been closed. Without pidfds it
// only waits the interval.
class InstanceExitWait {
 public:
  // At most `interval`, or until the process `pid` is gone.
  void wait(std::optional<pid_t> pid, std::chrono::milliseconds interval) {
    if (pid != pid_) watch(pid);
    pollfd watched{pidfd_.get(), POLLIN, 0};
    (void)::poll(&watched, pidfd_ ? 1 : 0, static_cast<int>(interval.count()));
  }

  // At most `limit` for the last process waited for to be gone.
  void until_gone(std::chrono::milliseconds limit) {
    if (!pidfd_) return;
    pollfd watched{pidfd_.get(), POLLIN, 0};
    (void)::poll(&watched, 1, static_cast<int>(limit.count()));
  }

 private:
  void watch(std::optional<pid_t> pid) {
    pid_ = pid;
    pidfd_.reset();
    if (pid) pidfd_ = UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, *pid, 0)));
  }

  std::optional<pid_t> pid_;
  UniqueFd pidfd_;
};

}  // namespace

std::optional<std::string_view> instance_identifier() {
  const std::string* stored = identifier_cell.load();
  if (stored == nullptr) return std::nullopt;
  return std::string_view(*stored);
}

Result<void> check_running_instance(std::string_view identifier) {
  // A relaunched start must not hand its start to the instance it replaces.
  wait_for_replaced_instance();
  return check_running_instance(identifier, first_command_line_argument());
}

Result<void> check_running_instance(std::string_view identifier, const std::optional<std::string>& first_argument) {
  if (auto paths = instance_socket_paths(identifier)) {
    InstanceExitWait exit_wait;
    for (auto deadline = Clock::now() + holder_wait_limit;;) {
      if (auto connection = connect_to_instance(paths->socket, hand_off_connect_timeout_ms)) {
        hand_off(connection->get(), first_argument);
      }
      // Nobody listens. A process that holds the lock all the same is an
      // instance that is about to listen, or one that has stopped taking
      // starts because it is ending: wait for the one or the other, so that
      // no start hands its link to an instance that will not act on it.
      auto holder = instance_lock_holder(*paths);
      if (!holder || !holder->held || Clock::now() >= deadline) break;
      exit_wait.wait(holder->pid, retry_interval);
    }
    // The lock goes with the holder's descriptors, not always last of them.
    exit_wait.until_gone(holder_gone_limit);
  }
  return store_instance_identifier(identifier);
}

}  // namespace ulmix
