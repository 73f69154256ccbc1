#include "core/http_queue.h"

#include <unistd.h>

#include <utility>

namespace ulmix {

HttpConnection::~HttpConnection() { ::close(fd_); }

void HttpConnection::wait_answered_below(int count) const {
  int current = unanswered_.load(std::memory_order_acquire);
  while (current >= count) {
    unanswered_.wait(current, std::memory_order_acquire);
    current = unanswered_.load(std::memory_order_acquire);
  }
}

void HttpConnection::answered() {
  unanswered_.fetch_sub(1, std::memory_order_acq_rel);
  unanswered_.notify_all();
}

QueuedRequest::QueuedRequest(std::shared_ptr<HttpConnection> connection, HeadVerdict verdict_)
    : verdict(verdict_), connection_(std::move(connection)) {
  connection_->add_unanswered();
}

QueuedRequest& QueuedRequest::operator=(QueuedRequest&& other) noexcept {
  if (this != &other) {
    if (connection_) connection_->answered();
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
  if (connection_) connection_->answered();
}

void RequestQueue::push(QueuedRequest request) {
  std::unique_lock lock(mutex_);
  if (ended()) return;  // `request` goes, and with it its connection's count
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
  std::deque<QueuedRequest> dropped;
  {
    std::lock_guard lock(mutex_);
    ended_.store(true, std::memory_order_release);
    dropped.swap(requests_);
  }
  ready_.notify_all();
}

}  // namespace ulmix
