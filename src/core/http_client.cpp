/*
 * Runs one client connection to its end. The loop reads a head, waits until the connection's
 * previous request is answered, turns the head into a QueuedRequest and pushes it, then skips any
 * body, repeating while the connection stays open. The parser's buffer carries bytes from one
 * request to the next, so pipelined heads and body leftovers are parsed without another read. When
 * the loop ends, finish waits for the last answer, half-closes the socket and lingers.
 */
#include "core/http_client.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

#include "core/http_body.h"
#include "core/http_target.h"
#include "core/http_text.h"

namespace ulmix {
namespace {

using Clock = std::chrono::steady_clock;

// This is the most that is read and discarded while lingering; the linger time bounds the reading
// too.
constexpr std::size_t max_lingering_bytes = 1024 * 1024;

enum class Received { data, closed, timed_out };

class ClientSession {
 public:
  ClientSession(const std::shared_ptr<HttpConnection>& connection, RequestQueue& queue,
                const HeadLimits& limits, const ClientTimings& timings)
      : connection_(connection), queue_(queue), parser_(limits), timings_(timings) {}

  void run() {
    while (read_head()) {
      // One request of a connection waits in the queue at a time, which
      // bounds the queue by the number of connection threads.
      connection_->wait_answered_below(1);
      if (connection_->gone()) break;
      std::optional<BodyFraming> framing;
      bool keep_open = false;
      QueuedRequest request = describe(framing, keep_open);
      parser_.consume();
      queue_.push(std::move(request));
      // keep_open is tested first because framing is empty for a bad request, and in that case
      // keep_open is false.
      if (!keep_open || !skip_body(*framing)) break;
    }
    finish();
  }

 private:
  QueuedRequest describe(std::optional<BodyFraming>& framing, bool& keep_open) {
    const RequestHead& head = parser_.head();
    QueuedRequest request(connection_, parser_.verdict());
    // A head the parser rejected is queued as it is, with keep_open left false, so the connection
    // closes after its answer.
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

  Received receive(std::size_t& got) {
    while (true) {
      ssize_t n = ::recv(connection_->fd(), chunk_, sizeof chunk_, 0);
      if (n > 0) {
        got = static_cast<std::size_t>(n);
        return Received::data;
      }
      if (n == 0) return Received::closed;
      if (errno == EINTR) continue;
      // With SO_RCVTIMEO set as serve_client requires, a recv that times out fails with EAGAIN or
      // EWOULDBLOCK. Any other error ends the connection as a close would.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return Received::timed_out;
      return Received::closed;
    }
  }

  // While an answer is still due the client has reason to be silent.
  bool idle_too_long(Clock::time_point& since) {
    if (connection_->unanswered() > 0) {
      since = Clock::now();
      return false;
    }
    // since moves forward only while an answer is due, not for each received byte, so a client
    // that trickles a head slowly is still closed once the idle time has passed.
    return Clock::now() - since > timings_.idle;
  }

  // False when the connection is to close without an answer.
  bool read_head() {
    Clock::time_point since = Clock::now();
    while (true) {
      // The parser advances before any read, so a head already buffered behind the previous
      // request is taken at once.
      switch (parser_.advance()) {
        case HeadParser::State::complete: return true;
        case HeadParser::State::broken: return false;
        case HeadParser::State::incomplete: break;
      }
      // This is checked on every round, so once the queue has ended the thread stops within one
      // receive timeout.
      if (queue_.ended()) return false;
      std::size_t got = 0;
      switch (receive(got)) {
        case Received::data:
          parser_.buffer().append(chunk_, got);
          if (idle_too_long(since)) return false;
          break;
        case Received::closed: return false;
        case Received::timed_out:
          if (idle_too_long(since)) return false;
          break;
      }
    }
  }

  bool skip_body(BodyFraming framing) {
    BodySkipper skipper(framing);
    std::string& buffer = parser_.buffer();
    // Body bytes that arrived with the head are consumed first. Whatever follows the body stays in
    // the buffer as the start of the next head.
    buffer.erase(0, skipper.feed(buffer));
    Clock::time_point since = Clock::now();
    while (skipper.state() == BodySkipper::State::more) {
      std::size_t got = 0;
      switch (receive(got)) {
        case Received::data: {
          std::size_t taken = skipper.feed(std::string_view(chunk_, got));
          // Bytes past the end of the body belong to the next request and go into the parser's
          // buffer.
          buffer.append(chunk_ + taken, got - taken);
          // Unlike in read_head, every chunk received here restarts the idle timer.
          since = Clock::now();
          break;
        }
        case Received::closed: return false;
        case Received::timed_out:
          if (idle_too_long(since)) return false;
          break;
      }
    }
    // Any state other than done after the loop closes the connection.
    return skipper.state() == BodySkipper::State::done;
  }

  void finish() {
    connection_->wait_answered_below(1);
    const int fd = connection_->fd();
    ::shutdown(fd, SHUT_WR);
    timeval linger{};
    // The linger duration becomes the receive timeout: 1500 ms gives 1 s and 500000 µs.
    linger.tv_sec = static_cast<time_t>(timings_.linger.count() / 1000);
    linger.tv_usec = static_cast<suseconds_t>((timings_.linger.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &linger, sizeof linger);
    const Clock::time_point until = Clock::now() + timings_.linger;
    std::size_t drained = 0;
    std::size_t got = 0;
    // Reading stops at the first close, error or timeout, at the deadline, or after 1 MiB,
    // whichever comes first.
    while (drained < max_lingering_bytes && Clock::now() < until && receive(got) == Received::data) {
      drained += got;
    }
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
