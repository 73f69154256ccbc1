/*
 * Runs a TCP HTTP server. `bind` resolves the host and port and opens a listening socket, `start`
 * runs an accept thread, and `serve` answers requests on the calling thread, so the calls go in
 * that order. The server, the accept thread and each per-client thread share one `State` through
 * `shared_ptr`. Its semaphore caps live connections at `max_connections`, and each client thread
 * runs `serve_client` against the shared queue that `serve` drains in batches. `release` ends the
 * queue and shuts the listener down; the descriptor closes when the last holder of `State` lets
 * go.
 */
#include "core/http_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <deque>
#include <semaphore>
#include <system_error>
#include <thread>

#include "core/http_log.h"
#include "core/http_response.h"

namespace ulmix {

// Held by the server, the accept thread and every client thread; the destructor closes the
// listener, so the descriptor outlives `release` until the last thread drops its copy.
struct HttpServer::State {
  State(int fd, const HttpServerOptions& options_)
      : listener(fd), options(options_), slots(static_cast<std::ptrdiff_t>(options_.max_connections)) {}
  ~State() { ::close(listener); }

  int listener;
  HttpServerOptions options;
  RequestQueue queue;
  // Starts at `max_connections`; one slot is taken before each accept and given back when that
  // client's thread ends or the accept fails.
  std::counting_semaphore<> slots;
};

namespace {

constexpr std::string_view version_not_supported_text = "This server only supports HTTP versions 1.0 and 1.1";

std::string error_text(int error) { return std::strerror(error); }

// On Linux, accept() passes on errors of the pending connection itself; they
// say nothing about the listener, which is accepted on as the manual asks.
bool is_pending_connection_error(int error) {
  switch (error) {
    case EINTR: case ECONNABORTED: case ENETDOWN: case EPROTO: case ENOPROTOOPT: case EHOSTDOWN:
    case ENONET: case EHOSTUNREACH: case EOPNOTSUPP: case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

// Errors that mean the peer left; `answer` marks the connection gone instead of failing the server
// on them.
bool is_client_gone(int error) {
  return error == EPIPE || error == ECONNABORTED || error == ECONNREFUSED || error == ECONNRESET;
}

// TCP_NODELAY lets each gathered response leave at once, and SO_RCVTIMEO bounds every blocking
// read by the idle time.
Result<void> prepare_client(int fd, const ClientTimings& timings) {
  int on = 1;
  if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) return Error{error_text(errno)};
  timeval timeout{};
  // The count is split as milliseconds: 2500 gives 2 seconds and 500000 microseconds.
  timeout.tv_sec = static_cast<time_t>(timings.idle.count() / 1000);
  timeout.tv_usec = static_cast<suseconds_t>((timings.idle.count() % 1000) * 1000);
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) return Error{error_text(errno)};
  return {};
}

void stop_accepting(HttpServer::State& state, std::string_view error) {
  // Logs only while the queue is open, so the accept failure that `release`'s shutdown causes is
  // not reported.
  if (!state.queue.ended()) http_log(std::string("Error accepting new client: ").append(error));
  state.queue.end();
}

void accept_clients(const std::shared_ptr<HttpServer::State>& state) {
  http_log("accepting clients");
  while (true) {
    // Taken before accepting, so no more than `max_connections` clients are served at once; while
    // all are busy, new ones wait in the backlog.
    state->slots.acquire();
    // A thread blocked in `acquire` instead of in `accept4` sees the end only once some client
    // gives back a slot.
    if (state->queue.ended()) break;
    int fd = ::accept4(state->listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // No client took this slot, so it goes back before retrying or stopping.
      state->slots.release();
      if (is_pending_connection_error(errno)) continue;
      stop_accepting(*state, error_text(errno));
      return;
    }
    auto connection = std::make_shared<HttpConnection>(fd);
    // A failure to set the options stops all accepting, not just this client.
    if (auto prepared = prepare_client(fd, state->options.timings); !prepared) {
      state->slots.release();
      stop_accepting(*state, prepared.error().message);
      return;
    }
    try {
      // The copied `shared_ptr` keeps `State`, its queue and options alive for as long as this
      // thread runs.
      std::thread([state, connection] {
        serve_client(connection, state->queue, state->options.limits, state->options.timings);
        state->slots.release();
      }).detach();
    } catch (const std::system_error& error) {
      state->slots.release();
      stop_accepting(*state, error.what());
      return;
    }
  }
  // Returns the slot taken in the pass that found the queue ended, keeping the count balanced.
  state->slots.release();
}

// Sends every byte of `parts`; the errno of a failure, 0 when all went out.
int send_all(int fd, iovec* parts, std::size_t count) {
  while (count > 0) {
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    // MSG_NOSIGNAL makes a closed peer yield EPIPE instead of raising SIGPIPE.
    ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    auto left = static_cast<std::size_t>(sent);
    // Drops the parts that went out whole and trims the first partial one, changing the caller's
    // array. With parts of 100 and 50 bytes and 120 sent, the first is dropped and the second
    // starts 20 bytes in with 30 left.
    while (count > 0 && left >= parts->iov_len) {
      left -= parts->iov_len;
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<char*>(parts->iov_base) + left;
      parts->iov_len -= left;
    }
  }
  return 0;
}

// The "Date" text, made anew only when the second changes.
class DateText {
 public:
  std::string_view now() {
    std::time_t current = std::time(nullptr);
    // The empty check makes the first call build the text even when the clock reads the initial
    // `time_`.
    if (current != time_ || text_.empty()) {
      time_ = current;
      text_ = http_date(current);
    }
    return text_;
  }

 private:
  std::time_t time_ = 0;
  std::string text_;
};

// Reuses its head buffer, date text and chunk-size buffer across responses; it keeps a reference
// to the handler, so it must not outlive it.
class Responder {
 public:
  explicit Responder(const HttpServer::Handler& handler) : handler_(handler) {}

  // 0, or the errno of a write failure that is not the client's leaving.
  int answer(const QueuedRequest& request) {
    // A connection already marked gone gets nothing, not even a call to the handler.
    if (request.connection().gone()) return 0;
    HttpResponse response = respond_to(request);
    ResponseHead head;
    head.version = request.version;
    head.status = response.status;
    head.date = date_.now();
    head.content_type = response.content_type;
    head.security_policy = response.security_policy;
    head.coding = choose_transfer_coding(request.version, response.status, request.te, response.body.size());
    head.body_size = response.body.size();
    head_text_.clear();
    append_response_head(head_text_, head);

    // Head, chunk-size line, body and chunk trailer at most; `add` leaves out empty pieces.
    iovec parts[4];
    std::size_t count = 0;
    auto add = [&](const char* data, std::size_t size) {
      if (size > 0) parts[count++] = iovec{const_cast<char*>(data), size};
    };
    add(head_text_.data(), head_text_.size());
    if (response_has_body(request.head_only, response.status)) {
      if (head.coding == TransferCoding::chunked) {
        if (!response.body.empty()) {
          // The size goes out as hex, 300 bytes as "12c\r\n"; at most 16 digits plus CRLF fit the
          // 24-byte buffer.
          char* end = std::to_chars(chunk_size_, chunk_size_ + 16, response.body.size(), 16).ptr;
          end[0] = '\r';
          end[1] = '\n';
          add(chunk_size_, static_cast<std::size_t>(end + 2 - chunk_size_));
          add(response.body.data(), response.body.size());
          // The CRLF ends the one data chunk; then "0\r\n\r\n" is the last chunk and the end of
          // the message.
          add("\r\n0\r\n\r\n", 7);
        } else {
          // With no body, only the last chunk is sent, since a zero-size chunk already ends the
          // message.
          add("0\r\n\r\n", 5);
        }
      } else {
        add(response.body.data(), response.body.size());
      }
    }
    int error = send_all(request.connection().fd(), parts, count);
    // Zero and any error other than the client leaving go back to `serve`; a departed client only
    // marks the connection and lets serving go on.
    if (!is_client_gone(error)) return error;
    request.connection().mark_gone();
    return 0;
  }

 private:
  HttpResponse respond_to(const QueuedRequest& request) {
    HttpResponse response;
    switch (request.verdict) {
      case HeadVerdict::request:
        // Without a result from the handler the answer is a bare 500.
        if (auto found = handler_(request.path)) return std::move(*found);
        response.status = 500;
        break;
      case HeadVerdict::version_not_supported:
        response.status = 505;
        response.content_type = "text/plain; charset=UTF-8";
        response.body = version_not_supported_text;
        break;
      case HeadVerdict::bad_request:
        response.status = 400;
        break;
    }
    return response;
  }

  const HttpServer::Handler& handler_;
  DateText date_;
  std::string head_text_;
  char chunk_size_[24];
};

}  // namespace

// Tries each resolved address in order and keeps the first that both binds and listens;
// EADDRNOTAVAIL is reported if none is tried.
Result<std::unique_ptr<HttpServer>> HttpServer::bind(const std::string& host, std::uint16_t port,
                                                     HttpServerOptions options) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); status != 0) {
    // With EAI_SYSTEM the reason is in errno, not in the resolver's code.
    return Error{status == EAI_SYSTEM ? error_text(errno) : std::string(::gai_strerror(status))};
  }
  // Frees the address list on every return path.
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
  int last_error = EADDRNOTAVAIL;
  for (addrinfo* address = found; address != nullptr; address = address->ai_next) {
    int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) {
      last_error = errno;
      continue;
    }
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, address->ai_addr, address->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      // The descriptor passes to `State`, which closes it.
      return std::unique_ptr<HttpServer>(new HttpServer(std::make_shared<State>(fd, options)));
    }
    last_error = errno;
    ::close(fd);
  }
  return Error{error_text(last_error)};
}

HttpServer::~HttpServer() { release(); }

// Reads the bound port back, which reveals the system's choice after binding port 0; gives 0 once
// released or when the lookup fails.
std::uint16_t HttpServer::port() const {
  if (!state_) return 0;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(state_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

Result<void> HttpServer::start() {
  try {
    // The thread gets its own copy of `state_`.
    std::thread(accept_clients, state_).detach();
  } catch (const std::system_error& error) {
    return Error{error.what()};
  }
  return {};
}

// Blocks the caller until the queue ends or a write fails; either way the server is released
// before returning.
Result<void> HttpServer::serve(const Handler& handler) {
  Responder responder(handler);
  std::deque<QueuedRequest> batch;
  while (state_->queue.take_all(batch)) {
    while (!batch.empty()) {
      int error = responder.answer(batch.front());
      // Removed only after answering, so the request and its buffers stay valid while the response
      // goes out.
      batch.pop_front();
      if (error != 0) {
        release();
        return Error{error_text(error)};
      }
    }
  }
  release();
  return {};
}

void HttpServer::release() {
  if (!state_) return;
  // Ending the queue before the shutdown means the accept failure it causes finds the queue ended,
  // so the thread exits without logging.
  state_->queue.end();
  // Wakes the accept thread, which finds the queue ended and lets go of
  // the listener; the descriptor closes with the last holder.
  ::shutdown(state_->listener, SHUT_RDWR);
  // Later calls find no state and return at once.
  state_.reset();
}

}  // namespace ulmix
