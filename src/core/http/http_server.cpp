#include "core/http/http_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <deque>
#include <list>
#include <mutex>
#include <semaphore>
#include <system_error>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/http/http_response.h"
#include "core/util/system_error.h"
#include "core/util/unique_fd.h"

namespace ulmix {

namespace {

// An accepted client and the thread that serves it.
struct ConnectionThread {
  std::shared_ptr<HttpConnection> connection;
  std::jthread thread;
};

}  // namespace

struct HttpServer::State {
  State(int fd, const HttpServerOptions& options_)
      : listener(fd), options(options_), slots(static_cast<std::ptrdiff_t>(options_.max_connections)) {}

  UniqueFd listener;
  HttpServerOptions options;
  RequestQueue queue;
  std::counting_semaphore<> slots;
  // Every open connection, oldest first, for the accept thread to choose
  // one to close when all slots are taken, and for a stop to close them all.
  std::mutex connections_mutex;
  std::list<ConnectionThread> connections;
  // Threads whose connection has ended, to be joined by the accept thread
  // (or by the server's release).
  std::vector<std::jthread> finished;
};

namespace {

constexpr std::string_view version_not_supported_text = "This server only supports HTTP versions 1.0 and 1.1";

// How long a connection must have waited on its client before it may be
// closed to make room for a new one.
constexpr std::chrono::milliseconds eviction_age{1000};
// How often a full server looks again for a free slot or a connection to
// close; at most one busy connection is retired each time.
constexpr std::chrono::milliseconds full_recheck{50};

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

bool prepare_client(int fd) {
  int on = 1;
  return ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

void stop_accepting(HttpServer::State& state) { state.queue.end(); }

bool client_waiting(int listener) {
  pollfd wait{listener, POLLIN, 0};
  return ::poll(&wait, 1, 0) > 0 && (wait.revents & POLLIN) != 0;
}

// Closes the connection that has waited longest on its client, when it has
// waited long enough; a connection whose request the serving thread holds
// is never chosen. True when one was closed.
bool close_longest_waiting(HttpServer::State& state) {
  std::lock_guard lock(state.connections_mutex);
  const auto now = HttpConnection::Clock::now();
  HttpConnection* chosen = nullptr;
  for (const auto& [connection, thread] : state.connections) {
    if (connection->gone() || connection->wait() != HttpConnection::Wait::client) continue;
    if (now - connection->waiting_since() < eviction_age) continue;
    if (chosen == nullptr || connection->waiting_since() < chosen->waiting_since()) chosen = connection.get();
  }
  if (chosen == nullptr) return false;
  chosen->close_early();
  return true;
}

// Retires the connection open longest that is not retiring yet: it closes
// once the answer it is on has gone out, which a busy client's connection
// reaches within a turn or two of the serving thread.
void retire_longest_open(HttpServer::State& state) {
  std::lock_guard lock(state.connections_mutex);
  for (const auto& [connection, thread] : state.connections) {
    if (connection->gone() || connection->retiring()) continue;
    connection->retire();
    return;
  }
}

// A slot for the next client. With every slot taken and a client waiting,
// the longest-waiting connection gives up its slot at once, else the oldest
// at its next request boundary, so that clients that hold connections open,
// idle or busy, cannot keep others out. False once the queue ended.
bool take_slot(HttpServer::State& state) {
  while (!state.slots.try_acquire()) {
    if (state.queue.ended()) return false;
    if (client_waiting(state.listener.get())) {
      if (close_longest_waiting(state)) {
        state.slots.acquire();
        break;
      }
      retire_longest_open(state);
    }
    if (state.slots.try_acquire_for(full_recheck)) break;
  }
  return !state.queue.ended();
}

// A stop closes the connection, which wakes its thread wherever it waits.
void run_connection(std::stop_token stop, HttpServer::State& state,
                    std::list<ConnectionThread>::iterator entry) {
  const std::shared_ptr<HttpConnection> connection = entry->connection;
  {
    std::stop_callback close_on_stop(stop, [&connection] { connection->close_early(); });
    serve_client(connection, state.queue, state.options.limits, state.options.timings);
  }
  {
    std::lock_guard lock(state.connections_mutex);
    state.finished.push_back(std::move(entry->thread));
    state.connections.erase(entry);
  }
  state.slots.release();
}

void join_finished(HttpServer::State& state) {
  std::vector<std::jthread> ended;
  {
    std::lock_guard lock(state.connections_mutex);
    ended.swap(state.finished);
  }
}

enum class ConnectionStart {
  started,
  dropped,  // the queue has ended
  failed,   // no thread could be made
};

// Starts the connection's thread.
ConnectionStart start_connection(HttpServer::State& state, std::shared_ptr<HttpConnection> connection) {
  std::lock_guard lock(state.connections_mutex);
  if (state.queue.ended()) return ConnectionStart::dropped;
  auto entry = state.connections.insert(state.connections.end(), ConnectionThread{std::move(connection), {}});
  try {
    entry->thread = std::jthread(run_connection, std::ref(state), entry);
  } catch (const std::system_error&) {
    state.connections.erase(entry);
    return ConnectionStart::failed;
  }
  return ConnectionStart::started;
}

void accept_clients(std::stop_token stop, HttpServer::State& state) {
  while (!stop.stop_requested() && take_slot(state)) {
    join_finished(state);
    int fd = ::accept4(state.listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      state.slots.release();
      if (is_pending_connection_error(errno)) continue;
      stop_accepting(state);
      return;
    }
    auto connection = std::make_shared<HttpConnection>(fd);
    if (connection->wake_fd() < 0 || !prepare_client(fd)) {
      state.slots.release();
      stop_accepting(state);
      return;
    }
    ConnectionStart started = start_connection(state, std::move(connection));
    if (started != ConnectionStart::started) {
      state.slots.release();
      if (started == ConnectionStart::failed) stop_accepting(state);
      return;
    }
  }
}

// The "Date" text, made anew only when the second changes.
class DateText {
 public:
  std::string_view now() {
    std::time_t current = std::time(nullptr);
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

// Composes each answer on the serving thread and sends what the socket
// takes at once; the connection's own thread writes the rest, so that no
// client's socket ever holds this thread.
class Responder {
 public:
  explicit Responder(const HttpServer::Handler& handler) : handler_(handler) {}

  // 0, or the errno of a write failure that is not the client's leaving.
  int answer(const QueuedRequest& request) {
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
    EncodedAnswer encoded;
    append_response_head(encoded.head, head);
    if (response_has_body(request.head_only, response.status)) {
      if (head.coding == TransferCoding::chunked) {
        if (!response.body.empty()) {
          char size[24];
          char* end = std::to_chars(size, size + 16, response.body.size(), 16).ptr;
          encoded.head.append(size, end).append("\r\n");
          encoded.body = std::move(response.body);
          encoded.tail = "\r\n0\r\n\r\n";
        } else {
          encoded.tail = "0\r\n\r\n";
        }
      } else {
        encoded.body = std::move(response.body);
      }
    }
    return request.connection().deliver(std::move(encoded));
  }

 private:
  HttpResponse respond_to(const QueuedRequest& request) {
    HttpResponse response;
    switch (request.verdict) {
      case HeadVerdict::request:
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
};

}  // namespace

Result<std::unique_ptr<HttpServer>> HttpServer::bind(const std::string& host, std::uint16_t port,
                                                     HttpServerOptions options) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); status != 0) {
    return Error{status == EAI_SYSTEM ? system_error_text(errno) : std::string(::gai_strerror(status))};
  }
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
      return std::unique_ptr<HttpServer>(new HttpServer(std::make_unique<State>(fd, options)));
    }
    last_error = errno;
    ::close(fd);
  }
  return Error{system_error_text(last_error)};
}

HttpServer::HttpServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

HttpServer::~HttpServer() { release(); }

std::uint16_t HttpServer::port() const {
  if (released_) return 0;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(state_->listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

Result<void> HttpServer::start() {
  try {
    accept_thread_ = std::jthread(accept_clients, std::ref(*state_));
  } catch (const std::system_error& error) {
    return Error{error.what()};
  }
  return {};
}

Result<void> HttpServer::serve(const Handler& handler) {
  Responder responder(handler);
  std::deque<QueuedRequest> batch;
  while (state_->queue.take_all(batch)) {
    while (!batch.empty()) {
      const int error = responder.answer(batch.front());
      batch.pop_front();
      if (error != 0) {
        state_->queue.fail(error);
        batch.clear();
      }
    }
  }
  const int failure = state_->queue.failure();
  release();
  if (failure != 0) return Error{system_error_text(failure)};
  return {};
}

void HttpServer::stop() {
  state_->queue.end();
  // Wakes the accept thread, which finds the queue ended.
  ::shutdown(state_->listener.get(), SHUT_RDWR);
  std::lock_guard lock(state_->connections_mutex);
  for (auto& [connection, thread] : state_->connections) thread.request_stop();
}

void HttpServer::release() {
  if (released_) return;
  released_ = true;
  stop();
  accept_thread_.request_stop();
  if (accept_thread_.joinable()) accept_thread_.join();
  // No connection starts any more; each thread ends as its connection closes.
  std::vector<std::jthread> ending;
  {
    std::lock_guard lock(state_->connections_mutex);
    for (auto& [connection, thread] : state_->connections) ending.push_back(std::move(thread));
    for (auto& thread : state_->finished) ending.push_back(std::move(thread));
    state_->finished.clear();
  }
  ending.clear();
  join_finished(*state_);
}

}  // namespace ulmix
