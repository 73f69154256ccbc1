#include "core/http/http_client.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "core/http/http_body.h"
#include "core/http/http_target.h"
#include "core/http/http_text.h"

namespace ulmix {
namespace {

using Clock = std::chrono::steady_clock;
using Wait = HttpConnection::Wait;

constexpr std::size_t max_lingering_bytes = 1024 * 1024;

enum class Received { data, closed, timed_out, retired };

// When a transfer that began at `start` and has moved `done` bytes, the
// last of them at `last`, has been too slow: after a grace time it must
// keep the minimum rate on average, and it may never stall for longer than
// the grace time (a burst that fills the socket's buffers buys no pause).
Clock::time_point transfer_deadline(Clock::time_point start, Clock::time_point last, std::size_t done,
                                    std::chrono::milliseconds grace, std::size_t rate) {
  const auto allowed = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(done) / static_cast<double>(std::max<std::size_t>(rate, 1))));
  return std::min(last + grace, start + grace + allowed);
}

enum class Ready { socket, wake, timed_out };

// Waits for `events` on the socket, and for the wake descriptor when there
// is one, until the deadline.
Ready wait_for(int fd, short events, int wake_fd, Clock::time_point deadline) {
  while (true) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Ready::timed_out;
    pollfd waits[2] = {{fd, events, 0}, {wake_fd, POLLIN, 0}};
    int ready = ::poll(waits, wake_fd >= 0 ? 2 : 1, static_cast<int>(std::min<decltype(left)>(left, 60000)));
    if (ready > 0 && wake_fd >= 0 && (waits[1].revents & POLLIN) != 0) return Ready::wake;
    if (ready > 0) return Ready::socket;
    if (ready < 0 && errno != EINTR) return Ready::socket;  // the next call reports it
  }
}

class ClientSession {
 public:
  ClientSession(const std::shared_ptr<HttpConnection>& connection, RequestQueue& queue,
                const HeadLimits& limits, const ClientTimings& timings)
      : connection_(connection), queue_(queue), parser_(limits), timings_(timings) {}

  void run() {
    while (read_head()) {
      // One request of a connection is out at a time, which bounds the
      // queue by the number of connection threads and keeps the answers
      // in order.
      if (!complete_answer() || connection_->gone()) break;
      std::optional<BodyFraming> framing;
      bool keep_open = false;
      QueuedRequest request = describe(framing, keep_open);
      parser_.consume();
      queue_.push(std::move(request));
      if (!keep_open || !skip_body(*framing)) break;
      // Retired: this request's answer is the connection's last.
      if (connection_->retiring()) break;
    }
    finish();
  }

 private:
  QueuedRequest describe(std::optional<BodyFraming>& framing, bool& keep_open) {
    const RequestHead& head = parser_.head();
    QueuedRequest request(connection_, parser_.verdict());
    if (request.verdict == HeadVerdict::bad_request) return request;
    framing = body_framing(head);
    if (!framing) {
      request.verdict = HeadVerdict::bad_request;
      return request;
    }
    request.version = head.version;
    request.head_only = head.method == "HEAD";
    keep_open = keeps_connection_open(head.version, head.field_list("Connection"));
    // A client waiting for "100 Continue" may never send its body, so the
    // connection cannot be trusted to carry a further request.
    if (framing->kind != BodyFraming::Kind::none && expects_continue(head)) keep_open = false;
    if (request.verdict == HeadVerdict::request) {
      if (auto te = head.field_list("TE")) request.te = te_preference(*te);
      request.path = request_path(head.target);
    }
    return request;
  }

  static bool expects_continue(const RequestHead& head) {
    auto expect = head.field_list("Expect");
    return expect && to_lower_ascii(*expect).find("100-continue") != std::string::npos;
  }

  // Reads on; meanwhile writes what the serving thread left of an answer.
  // Between two requests, a retirement ends the wait while an answer is
  // still due, which is then the last; with none due, the next request
  // still gets one.
  Received receive(std::size_t& got, Clock::time_point deadline, bool between_requests = false) {
    while (true) {
      switch (wait_for(connection_->fd(), POLLIN, connection_->wake_fd(), deadline)) {
        case Ready::timed_out: return Received::timed_out;
        case Ready::wake:
          connection_->clear_wake();
          if (!write_rest(connection_->take_rest())) return Received::closed;
          if (between_requests && connection_->retiring() && connection_->answer_due()) {
            return Received::retired;
          }
          continue;
        case Ready::socket: break;
      }
      ssize_t n = ::recv(connection_->fd(), chunk_, sizeof chunk_, MSG_DONTWAIT);
      if (n > 0) {
        got = static_cast<std::size_t>(n);
        return Received::data;
      }
      if (n == 0) return Received::closed;
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return Received::closed;
    }
  }

  // Until the answer that is out has been written whole; false when the
  // connection is done with.
  bool complete_answer() {
    connection_->set_wait(Wait::serving_thread);
    std::optional<EncodedAnswer> rest = connection_->finish_answer();
    return write_rest(std::move(rest));
  }

  // False when the connection is to close without an answer, or is retired
  // before its next request has begun. While an answer is still due the
  // client has reason to be silent, so the time for the head only runs
  // once it is out.
  bool read_head() {
    connection_->set_wait(Wait::client);
    Clock::time_point latest = Clock::now() + timings_.idle;
    Clock::time_point deadline =
        parser_.buffer().empty() ? latest : std::min(latest, Clock::now() + timings_.head);
    while (true) {
      switch (parser_.advance()) {
        case HeadParser::State::complete: return true;
        case HeadParser::State::broken: return false;
        case HeadParser::State::incomplete: break;
      }
      if (queue_.ended()) return false;
      const bool started = !parser_.buffer().empty();
      std::size_t got = 0;
      switch (receive(got, deadline, !started)) {
        case Received::data:
          parser_.buffer().append(chunk_, got);
          if (!started) deadline = std::min(latest, Clock::now() + timings_.head);
          break;
        case Received::closed:
        case Received::retired: return false;
        case Received::timed_out:
          if (!connection_->answer_due()) return false;
          latest = Clock::now() + timings_.idle;
          deadline = started ? std::min(latest, Clock::now() + timings_.head) : latest;
          break;
      }
    }
  }

  bool skip_body(BodyFraming framing) {
    BodySkipper skipper(framing);
    std::string& buffer = parser_.buffer();
    buffer.erase(0, skipper.feed(buffer));
    connection_->set_wait(Wait::client);
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    std::size_t received = 0;
    while (skipper.state() == BodySkipper::State::more) {
      std::size_t got = 0;
      const Clock::time_point deadline =
          transfer_deadline(start, last, received, timings_.body_grace, timings_.min_body_rate);
      if (receive(got, deadline) != Received::data) return false;
      received += got;
      last = Clock::now();
      std::size_t taken = skipper.feed(std::string_view(chunk_, got));
      buffer.append(chunk_ + taken, got - taken);
    }
    return skipper.state() == BodySkipper::State::done;
  }

  // False when the client is gone or too slow to take the answer; a failure
  // for another reason also ends the server.
  bool write_rest(std::optional<EncodedAnswer> answer) {
    if (!answer) return true;
    connection_->set_wait(Wait::client);
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    const std::size_t sent_before = answer->sent;
    while (true) {
      const std::size_t sent_then = answer->sent;
      const int error = send_available(connection_->fd(), *answer);
      if (answer->sent != sent_then) last = Clock::now();
      if (error == 0) return true;
      if (error == EAGAIN) {
        const Clock::time_point deadline = transfer_deadline(
            start, last, answer->sent - sent_before, timings_.send_grace, timings_.min_send_rate);
        if (wait_for(connection_->fd(), POLLOUT, -1, deadline) != Ready::timed_out) continue;
      } else if (!is_client_gone(error)) {
        queue_.fail(error);
      }
      connection_->mark_gone();
      return false;
    }
  }

  void finish() {
    if (!complete_answer()) return;
    connection_->set_wait(Wait::client);
    const int fd = connection_->fd();
    ::shutdown(fd, SHUT_WR);
    const Clock::time_point until = Clock::now() + timings_.linger;
    std::size_t drained = 0;
    std::size_t got = 0;
    while (drained < max_lingering_bytes && receive(got, until) == Received::data) drained += got;
  }

  const std::shared_ptr<HttpConnection>& connection_;
  RequestQueue& queue_;
  HeadParser parser_;
  ClientTimings timings_;
  char chunk_[16 * 1024];
};

}  // namespace

void serve_client(const std::shared_ptr<HttpConnection>& connection, RequestQueue& queue,
                  const HeadLimits& limits, const ClientTimings& timings) {
  ClientSession(connection, queue, limits, timings).run();
}

}  // namespace ulmix
