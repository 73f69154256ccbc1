#pragma once
// Complete requests on their way from the connection threads to the one
// serving thread, in the order they arrived, and the encoded answers on
// their way out: the serving thread writes what the socket takes at once,
// the connection's own thread the rest.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/http/http_head_parser.h"
#include "core/http/http_response.h"
#include "core/util/unique_fd.h"

namespace ulmix {

// One response as it goes on the wire: the head (with the first chunk's size
// line when chunked), the body, and what ends the body; `sent` bytes of it
// are out.
struct EncodedAnswer {
  std::string head;
  std::string body;
  std::string_view tail;
  std::size_t sent = 0;
};

// A write failed because the client went away: broken pipe, connection
// aborted, refused or reset.
bool is_client_gone(int error);

// Sends what the socket takes now, without waiting: 0 once all is out,
// EAGAIN when the socket is full, else the errno of the failure.
int send_available(int fd, EncodedAnswer& answer);

// One accepted client socket, closed when the last holder lets go of it.
class HttpConnection {
 public:
  using Clock = std::chrono::steady_clock;

  // What the connection's thread waits for. Only a wait for the serving
  // thread is bounded by the server itself; every other wait is on the
  // client, which is why such a connection may be closed to make room.
  enum class Wait { client, serving_thread };

  explicit HttpConnection(int fd);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  int fd() const { return fd_.get(); }

  // The serving thread: sends a small answer as far as the socket takes it
  // at once; what is left, and a large answer whole, goes to the
  // connection's thread, woken through wake_fd(). 0, or the errno of a
  // failure other than the client leaving.
  int deliver(EncodedAnswer answer);

  // The connection thread: until the queued request, if any, has been
  // answered or dropped; then what is left to write of its answer.
  std::optional<EncodedAnswer> finish_answer();
  // Whether the queued request is not answered yet, or its answer not
  // written whole.
  bool answer_due();
  // What is left to write, without waiting.
  std::optional<EncodedAnswer> take_rest();
  // Readable when an answer's rest waits to be written or the connection
  // is retired; -1 when it could not be made.
  int wake_fd() const { return wake_fd_.get(); }
  void clear_wake() const;

  // Nothing more is read or answered on this connection.
  bool gone() const { return gone_.load(std::memory_order_acquire); }
  void mark_gone() { gone_.store(true, std::memory_order_release); }
  // Marks it gone and shuts the socket, which wakes its thread wherever it
  // waits on the client.
  void close_early();
  // Closes it at its next request boundary: the answer to the request it
  // is on (the next one, when it is on none) goes out whole, and no further
  // request is read. Wakes its thread when it waits for a request.
  void retire();
  bool retiring() const { return retiring_.load(std::memory_order_acquire); }

  void set_wait(Wait wait);
  Wait wait() const { return wait_.load(std::memory_order_acquire); }
  Clock::time_point waiting_since() const {
    return Clock::time_point(Clock::duration(waiting_since_.load(std::memory_order_acquire)));
  }

 private:
  friend class QueuedRequest;
  void begin_request();
  void end_request();
  void wake();

  UniqueFd fd_;
  UniqueFd wake_fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;
  std::optional<EncodedAnswer> answer_;
  std::atomic<bool> gone_{false};
  std::atomic<bool> retiring_{false};
  std::atomic<Wait> wait_{Wait::client};
  std::atomic<Clock::rep> waiting_since_{Clock::now().time_since_epoch().count()};
};

// What the serving thread needs of one request; answered or dropped, its
// connection learns of it when the record goes.
class QueuedRequest {
 public:
  QueuedRequest(std::shared_ptr<HttpConnection> connection, HeadVerdict verdict);
  QueuedRequest(QueuedRequest&& other) noexcept = default;
  QueuedRequest& operator=(QueuedRequest&& other) noexcept;
  ~QueuedRequest();

  HttpConnection& connection() const { return *connection_; }

  HeadVerdict verdict;
  HttpVersion version = HttpVersion::http_1_1;
  bool head_only = false;
  std::optional<TransferCoding> te;
  std::string path;

 private:
  std::shared_ptr<HttpConnection> connection_;
};

class RequestQueue {
 public:
  // Dropped when the queue has ended.
  void push(QueuedRequest request);

  // Waits for requests and moves all that are queued into `batch`; false
  // once the queue has ended.
  bool take_all(std::deque<QueuedRequest>& batch);

  // No request is taken or answered any more; the queued ones are dropped.
  void end();
  bool ended() const { return ended_.load(std::memory_order_acquire); }

  // Ends the queue because an answer could not be written, for a reason
  // other than the client's leaving; the first such errno is kept.
  void fail(int error);
  int failure() const { return failure_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<QueuedRequest> requests_;
  std::atomic<bool> ended_{false};
  std::atomic<int> failure_{0};
  bool waiting_ = false;
};

}  // namespace ulmix
