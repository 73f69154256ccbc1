/*
 * Hands requests from the connection threads to the serving thread. Each QueuedRequest raises its
 * connection's pending flag when it is built. Whichever record ends up holding the connection
 * lowers the flag when destroyed or reassigned, which wakes take_answer; take_answer then returns
 * whatever deliver stored. RequestQueue guards a deque with a mutex, and end, or fail keeping its
 * first error, marks it ended and drops what is queued.
 */
#include "core/http_queue.h"

#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace ulmix {

HttpConnection::~HttpConnection() { ::close(fd_); }

std::optional<EncodedAnswer> HttpConnection::take_answer() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_; });
  return std::exchange(answer_, std::nullopt);
}

void HttpConnection::deliver(EncodedAnswer answer) {
  std::lock_guard lock(mutex_);
  answer_ = std::move(answer);
}

void HttpConnection::close_early() {
  mark_gone();
  ::shutdown(fd_, SHUT_RDWR);
}

void HttpConnection::set_wait(Wait wait) {
  // The time is stored before the wait kind, so a reader that acquires the kind sees at least this
  // time.
  waiting_since_.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
  wait_.store(wait, std::memory_order_release);
}

void HttpConnection::begin_request() {
  std::lock_guard lock(mutex_);
  pending_ = true;
  answer_.reset();
}

void HttpConnection::end_request() {
  {
    std::lock_guard lock(mutex_);
    pending_ = false;
  }
  changed_.notify_all();
}

QueuedRequest::QueuedRequest(std::shared_ptr<HttpConnection> connection, HeadVerdict verdict_)
    : verdict(verdict_), connection_(std::move(connection)) {
  connection_->begin_request();
}

QueuedRequest& QueuedRequest::operator=(QueuedRequest&& other) noexcept {
  if (this != &other) {
    // The request this record held is finished before it takes the other's. The moved-from record
    // is left without a connection, so its destructor does nothing.
    if (connection_) connection_->end_request();
    verdict = other.verdict;
    version = other.version;
    head_only = other.head_only;
    te = other.te;
    path = std::move(other.path);
    connection_ = std::move(other.connection_);
  }
  return *this;
}

QueuedRequest::~QueuedRequest() {
  if (connection_) connection_->end_request();
}

void RequestQueue::push(QueuedRequest request) {
  std::unique_lock lock(mutex_);
  if (ended()) return;  // `request` goes, and with it its connection's wait
  requests_.push_back(std::move(request));
  bool wake = waiting_;
  lock.unlock();
  if (wake) ready_.notify_one();
}

bool RequestQueue::take_all(std::deque<QueuedRequest>& batch) {
  std::unique_lock lock(mutex_);
  waiting_ = true;
  ready_.wait(lock, [this] { return ended() || !requests_.empty(); });
  waiting_ = false;
  if (ended()) return false;
  batch.swap(requests_);
  return true;
}

void RequestQueue::end() {
  // Dropped requests are destroyed after the mutex is released, so their end_request calls do not
  // run under the queue's lock.
  std::deque<QueuedRequest> dropped;
  {
    std::lock_guard lock(mutex_);
    ended_.store(true, std::memory_order_release);
    dropped.swap(requests_);
  }
  ready_.notify_all();
}

void RequestQueue::fail(int error) {
  int none = 0;
  failure_.compare_exchange_strong(none, error, std::memory_order_acq_rel);
  end();
}

}  // namespace ulmix
