#include "core/instance/single_instance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "core/util/command_line.h"
#include "core/instance/local_socket.h"
#include "core/instance/relaunch.h"
#include "core/util/report.h"
#include "core/util/system_error.h"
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
Result<void> send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return Error{system_error_text(errno)};
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return {};
}

[[noreturn]] void hand_off(int fd, const std::optional<std::string>& first_argument) {
  // Bringing the running instance to the foreground needs no permission
  // from this process on Linux, so that step has nothing to do here.
  std::string text = to_valid_utf8(first_argument.value_or(std::string()));
  if (!text.empty()) {
    if (auto sent = send_all(fd, text); !sent) {
      report(ReportLevel::error, "Error sending message to primary instance: " + sent.error().message);
    }
  }
  (void)send_all(fd, "\n");
  ::_exit(0);
}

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
    if (auto connection = connect_to_instance(paths->socket, hand_off_connect_timeout_ms)) {
      hand_off(connection->get(), first_argument);
    }
  }
  return store_instance_identifier(identifier);
}

}  // namespace ulmix
