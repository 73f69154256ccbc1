#pragma once
// The work of one connection thread: read the requests of one client, queue
// each complete one for the serving thread, write the answer it hands back,
// and close when the client or the requests say so, or between two requests
// once the server retires the connection. Every wait on the client has a
// deadline, so a client can hold no more than its own thread.

#include <chrono>
#include <cstddef>
#include <memory>

#include "core/http/http_head_parser.h"
#include "core/http/http_queue.h"

namespace ulmix {

struct ClientTimings {
  // How long a connection may stay silent while it waits for the next
  // request, and the latest the whole head must be there by.
  std::chrono::milliseconds idle{30000};
  // Once its first byte has come, the head must be whole within this time.
  std::chrono::milliseconds head{10000};
  // A request body must come at this rate on average, after a grace time,
  // and never pause for longer than the grace time.
  std::chrono::milliseconds body_grace{10000};
  std::size_t min_body_rate = 8 * 1024;  // bytes per second
  // An answer must be taken by the client likewise; a client that stops
  // reading is dropped.
  std::chrono::milliseconds send_grace{30000};
  std::size_t min_send_rate = 8 * 1024;  // bytes per second
  // After the last answer, how long the thread waits for the client to close
  // before it closes itself (reading on meanwhile, so the answer is not cut
  // off by a reset).
  std::chrono::milliseconds linger{1000};
};

void serve_client(const std::shared_ptr<HttpConnection>& connection, RequestQueue& queue,
                  const HeadLimits& limits, const ClientTimings& timings);

}  // namespace ulmix
