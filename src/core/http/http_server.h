#pragma once
// The HTTP/1.x server under the asset server: a listener, an accept thread,
// a bounded set of connection threads that read and queue requests and
// write their answers, and the caller's thread, which composes the answers
// to the queued requests one at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/http/http_client.h"
#include "core/http/http_head_parser.h"
#include "core/util/result.h"

namespace ulmix {

struct HttpServerOptions {
  HeadLimits limits;
  ClientTimings timings;
  // Connection threads at most. Further clients wait in the listen backlog;
  // while one waits, the connection that has waited longest (a second at
  // least) on its own client is closed to make room, and when none has,
  // the one open longest is closed at its next request boundary, so that
  // busy clients cannot keep others out either.
  std::size_t max_connections = 256;
};

struct HttpResponse {
  int status = 200;
  std::optional<std::string> content_type;
  std::optional<std::string> security_policy;
  std::string body;
};

class HttpServer {
 public:
  // The answer to a request path; nothing gives an empty 500.
  using Handler = std::function<std::optional<HttpResponse>(std::string_view path)>;

  // A TCP listener on the first address of `host` and `port`, in resolver
  // order, that accepts the bind. The error is the resolver's or the last
  // bind's text.
  static Result<std::unique_ptr<HttpServer>> bind(const std::string& host, std::uint16_t port,
                                                  HttpServerOptions options = {});

  // Stops the server and waits for its threads.
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // The port listened on; 0 once the listener is released.
  std::uint16_t port() const;

  // Starts the accept thread.
  Result<void> start();

  // Answers queued requests in order until the queue ends after an accept
  // failure or a stop (success) or a write fails other than by the client
  // going away or being too slow (the error's text). Either way the
  // listener accepts no more, every connection is closed and the server's
  // threads have ended when it returns. The answers are written by the
  // connections' own threads.
  Result<void> serve(const Handler& handler);

  // Any thread: ends serve, with success, and the server's threads.
  void stop();

  struct State;

 private:
  explicit HttpServer(std::unique_ptr<State> state);
  void release();

  std::unique_ptr<State> state_;
  std::jthread accept_thread_;
  bool released_ = false;
};

}  // namespace ulmix
