#pragma once
// The work of one connection thread: read the requests of one client, queue
// each complete one for the serving thread, and close when the client or the
// requests say so.

#include <chrono>
#include <memory>

#include "core/http_head_parser.h"
#include "core/http_queue.h"

namespace ulmix {

struct ClientTimings {
  // A client with nothing unanswered that sends no complete head within
  // this time is closed, so idle connections free their thread.
  std::chrono::milliseconds idle{30000};
  // After the last answer, how long the thread waits for the client to close
  // before it closes itself (reading on meanwhile, so the answer is not cut
  // off by a reset).
  std::chrono::milliseconds linger{1000};
};

// The socket must have SO_RCVTIMEO set to `timings.idle`.
void serve_client(const std::shared_ptr<HttpConnection>& connection, RequestQueue& queue,
                  const HeadLimits& limits, const ClientTimings& timings);

}  // namespace ulmix
