/*
 * Runs the listening side of the single-instance hand-off. It needs the identifier stored by the
 * earlier instance check, derives the socket paths from it, takes the lock and the listening
 * socket, and then accepts connections one after another. Each connection must come from this
 * user, is read up to its first line feed within a time limit, and is handed to the handler
 * without its last code point.
 */
#include "core/link_listener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "core/local_socket.h"
#include "core/report.h"
#include "core/single_instance.h"
#include "core/unique_fd.h"
#include "core/utf8.h"

namespace ulmix {
namespace {

// A failure that ends this thread only: the text goes where the fatal
// messages go, and the process runs on.
void stop_thread_with(std::string_view message, std::string_view description = {}) {
  // Built into one buffer and written straight to standard error, with partial writes resumed; a
  // failed or zero-length write gives up silently.
  std::string line(message);
  if (!description.empty()) {
    line += ": ";
    line += description;
  }
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

struct ReadOutcome {
  std::string bytes;
  std::optional<std::string> error;
  bool timed_out = false;
};

// The bytes up to and including the first LF, or up to the client's close.
ReadOutcome read_line(int fd) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(hand_off_read_limit_ms);
  ReadOutcome outcome;
  char buffer[hand_off_reader_buffer_size];
  // The time left is recomputed on each pass, so EINTR and wake-ups without data never stretch the
  // total past hand_off_read_limit_ms.
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      outcome.timed_out = true;
      return outcome;
    }
    pollfd wait{fd, POLLIN, 0};
    int ready = ::poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      outcome.error = system_error_text(errno);
      return outcome;
    }
    if (ready == 0) continue;  // the deadline is checked at the top
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    // A reset counts as the client's close: what arrived so far is kept and no error is reported.
    if (got < 0 && errno == ECONNRESET) return outcome;
    if (got < 0) {
      outcome.error = system_error_text(errno);
      return outcome;
    }
    if (got == 0) return outcome;
    std::string_view chunk(buffer, static_cast<std::size_t>(got));
    std::size_t line_feed = chunk.find('\n');
    if (line_feed != std::string_view::npos) {
      // Any bytes after the first line feed in the same chunk are dropped.
      outcome.bytes.append(chunk.substr(0, line_feed + 1));
      return outcome;
    }
    outcome.bytes.append(chunk);
  }
}

void serve(int connection, const LinkHandler& handler) {
  auto peer = peer_user(connection);
  // Failing to learn the peer, or finding a peer of another user, closes the connection unread.
  if (!peer || *peer != ::getuid()) {
    report(ReportLevel::error,
           "Incoming connection failed: " +
               (peer ? "peer belongs to user " + std::to_string(*peer) : peer.error().message));
    return;
  }
  ReadOutcome outcome = read_line(connection);
  if (outcome.timed_out) {
    report(ReportLevel::error, "Error reading incoming connection: timed out");
    return;
  }
  std::string line = std::move(outcome.bytes);
  // Invalid UTF-8 empties the line, but the handler still runs with the empty text; after a read
  // error the bytes read before it are still handed on.
  if (!is_valid_utf8(line)) {
    line.clear();
    if (!outcome.error) outcome.error = "stream did not contain valid UTF-8";
  }
  if (outcome.error) report(ReportLevel::error, "Error reading incoming connection: " + *outcome.error);
  line.resize(line.size() - last_code_point_size(line));
  handler(line);
}

}  // namespace

void run_link_listener(const LinkHandler& handler) {
  auto identifier = instance_identifier();
  if (!identifier) {
    stop_thread_with("listen() called before prepare()");
    return;
  }
  auto paths = instance_socket_paths(*identifier);
  if (!paths) {
    stop_thread_with("Can't create listener", paths.error().message);
    return;
  }
  auto listener = listen_as_instance(*paths);
  if (!listener) {
    stop_thread_with("Can't create listener", listener.error().message);
    return;
  }
  for (;;) {
    // accept4 failures are reported and the loop goes on; connections are served one at a time, so
    // a slow client delays the next one by up to the read limit.
    UniqueFd connection(::accept4(listener->socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection) {
      report(ReportLevel::error, "Incoming connection failed: " + system_error_text(errno));
      continue;
    }
    serve(connection.get(), handler);
  }
}

}  // namespace ulmix
