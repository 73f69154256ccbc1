#include "core/instance/link_listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <system_error>
#include <vector>

#include "core/instance/local_socket.h"
#include "core/util/process_end.h"
#include "core/instance/single_instance.h"
#include "core/util/stderr_line.h"
#include "core/util/system_error.h"
#include "core/util/unique_fd.h"

namespace ulmix {
namespace {

using Clock = std::chrono::steady_clock;

// After an accept failure such as running out of descriptors, the pending
// connection stays ready; the listener rests this long before it tries again.
constexpr std::chrono::milliseconds accept_pause{100};

// A failure that ends this thread only: the text goes where the fatal
// messages go, and the process runs on.
void stop_thread_with(std::string_view message, std::string_view description = {}) {
  if (description.empty()) {
    write_stderr_line(message);
  } else {
    write_stderr_line(message, description);
  }
}

// The listening socket while a listener runs, for stop_taking_hand_offs.
std::atomic<int> listening_socket{-1};

// Marks the socket as the one to stop when the process ends, for as long as
// it lives.
class ListeningSocketMark {
 public:
  explicit ListeningSocketMark(int socket) {
    listening_socket.store(socket);
    add_last_step(stop_taking_hand_offs);
  }
  ~ListeningSocketMark() { listening_socket.store(-1); }
  ListeningSocketMark(const ListeningSocketMark&) = delete;
  ListeningSocketMark& operator=(const ListeningSocketMark&) = delete;
};

// One connected client and what it has sent so far.
struct Client {
  UniqueFd socket;
  Clock::time_point deadline;
  HandOffLineReader line;
};

// Takes what the client has sent. The line ends at the first LF or at the
// client's close; a failure to read counts as the close.
HandOffLineReader::State read_available(Client& client) {
  using State = HandOffLineReader::State;
  char buffer[hand_off_reader_buffer_size];
  for (;;) {
    ssize_t got = ::recv(client.socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return State::more;
    if (got <= 0) return State::complete;
    State state = client.line.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    if (state != State::more) return state;
  }
}

class Listener {
 public:
  Listener(UniqueFd socket, const LinkHandler& handler) : socket_(std::move(socket)), handler_(handler) {}

  int socket() const { return socket_.get(); }

  // Until `stop` is requested; `wake` (none: -1) turns readable then.
  void run(const std::stop_token& stop, int wake) {
    std::vector<pollfd> waits;
    while (!stop.stop_requested()) {
      Clock::time_point now = Clock::now();
      const bool accepting = clients_.size() < hand_off_max_clients && now >= resting_until_;
      waits.clear();
      waits.push_back({socket_.get(), static_cast<short>(accepting ? POLLIN : 0), 0});
      for (const Client& client : clients_) waits.push_back({client.socket.get(), POLLIN, 0});
      // Last, so that the clients keep their places after the listener's.
      waits.push_back({wake, POLLIN, 0});
      int ready = ::poll(waits.data(), waits.size(), wait_ms(now));
      if (ready < 0 && errno != EINTR) continue;
      // Clients first, in the order they connected, then the new ones.
      std::vector<Client> open;
      open.reserve(clients_.size());
      now = Clock::now();
      for (std::size_t i = 0; i < clients_.size(); ++i) {
        Client& client = clients_[i];
        if (ready > 0 && waits[i + 1].revents != 0 && !serve(client)) continue;
        if (now >= client.deadline) continue;
        open.push_back(std::move(client));
      }
      clients_ = std::move(open);
      if (ready > 0 && (waits[0].revents & POLLIN) != 0) accept_waiting();
    }
  }

 private:
  // Until the next deadline or the end of a pause; no limit without either.
  int wait_ms(Clock::time_point now) const {
    std::optional<Clock::time_point> until;
    for (const Client& client : clients_) until = std::min(until.value_or(client.deadline), client.deadline);
    if (now < resting_until_) until = std::min(until.value_or(resting_until_), resting_until_);
    if (!until) return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
  }

  // False once the client is done with: its line handed over, or dropped.
  bool serve(Client& client) {
    switch (read_available(client)) {
      case HandOffLineReader::State::more: return true;
      case HandOffLineReader::State::too_long: return false;
      case HandOffLineReader::State::complete:
        handler_(client.line.take());
        return false;
    }
    return false;
  }

  void accept_waiting() {
    while (clients_.size() < hand_off_max_clients) {
      UniqueFd connection(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (!connection) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) return;
        resting_until_ = Clock::now() + accept_pause;
        return;
      }
      auto peer = peer_user(connection.get());
      if (!peer || *peer != ::getuid()) continue;
      clients_.push_back(
          {std::move(connection), Clock::now() + std::chrono::milliseconds(hand_off_read_limit_ms), {}});
    }
  }

  UniqueFd socket_;
  const LinkHandler& handler_;
  std::vector<Client> clients_;
  Clock::time_point resting_until_{};
};

}  // namespace

void run_link_listener(const LinkHandler& handler, std::stop_token stop) {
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
  // Accepting must never block the thread that reads every other client.
  int flags = ::fcntl(listener->socket.get(), F_GETFL);
  if (flags < 0 || ::fcntl(listener->socket.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    stop_thread_with("Can't create listener", system_error_text(errno));
    return;
  }
  UniqueFd wake;
  if (stop.stop_possible()) {
    wake = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake) {
      stop_thread_with("Can't create listener", system_error_text(errno));
      return;
    }
  }
  std::stop_callback wake_on_stop(stop, [&wake] {
    const std::uint64_t one = 1;
    (void)!::write(wake.get(), &one, sizeof one);
  });
  // The lock is held for the life of the thread, as the socket is, and
  // longer when the process ends: until its last descriptor is closed.
  UniqueFd lock = std::move(listener->lock);
  Listener serving(std::move(listener->socket), handler);
  ListeningSocketMark mark(serving.socket());  // cleared before the socket closes
  serving.run(stop, wake ? wake.get() : -1);
}

void stop_taking_hand_offs() {
  // A shut-down listening socket refuses every new connection; the lock
  // stays held, which tells a refused start to wait.
  int socket = listening_socket.load();
  if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
}

Result<LinkListener> LinkListener::start(LinkHandler handler) {
  try {
    return LinkListener(std::jthread([handler = std::move(handler)](std::stop_token stop) {
      run_link_listener(handler, std::move(stop));
    }));
  } catch (const std::system_error& error) {
    return Error{error.what()};
  }
}

}  // namespace ulmix
