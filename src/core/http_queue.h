#pragma once
// Complete requests on their way from the connection threads to the one
// serving thread, in the order they arrived.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/http_head_parser.h"
#include "core/http_response.h"

namespace ulmix {

// One accepted client socket, closed when the last holder lets go of it.
class HttpConnection {
 public:
  explicit HttpConnection(int fd) : fd_(fd) {}
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  int fd() const { return fd_; }

  // Requests of this connection queued and not yet answered or dropped.
  int unanswered() const { return unanswered_.load(std::memory_order_acquire); }
  void wait_answered_below(int count) const;

  // The client went away while being answered; nothing more is read or
  // answered on this connection.
  bool gone() const { return gone_.load(std::memory_order_acquire); }
  void mark_gone() { gone_.store(true, std::memory_order_release); }

 private:
  friend class QueuedRequest;
  void add_unanswered() { unanswered_.fetch_add(1, std::memory_order_acq_rel); }
  void answered();

  int fd_;
  std::atomic<int> unanswered_{0};
  std::atomic<bool> gone_{false};
};

// What the serving thread needs of one request; whether it was answered or
// dropped, its connection learns of it when the record goes.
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

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<QueuedRequest> requests_;
  std::atomic<bool> ended_{false};
  bool waiting_ = false;
};

}  // namespace ulmix
