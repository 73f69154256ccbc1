/*
 * Carries complete requests from the connection threads to the one serving thread, and their
 * encoded answers back out. Constructing a QueuedRequest marks its connection pending. Destroying
 * or overwriting the record clears that flag and notifies, so a connection thread blocked in
 * finish_answer learns that its request was answered or dropped. deliver first tries a
 * non-blocking send on the serving thread. Whatever is left is stored under the connection's
 * mutex, and the eventfd is signalled. RequestQueue hands the whole queue over in one swap, and
 * end destroys dropped records only after releasing its own mutex.
 */
#include "core/http/http_queue.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <utility>

namespace ulmix {

namespace {

// Answers up to 64 KiB in total (head, body and tail together) are first tried directly on the
// serving thread.
constexpr std::size_t direct_send_limit = 64 * 1024;

}  // namespace

bool is_client_gone(int error) {
  return error == EPIPE || error == ECONNABORTED || error == ECONNREFUSED || error == ECONNRESET;
}


// Rebuilds up to three iovecs each round, skipping the first `sent` bytes across head, body and
// tail. For example, with head 100, body 50 and sent 120, the head is skipped, the body starts at
// offset 20, and the tail goes whole. It loops because sendmsg may take only part. MSG_NOSIGNAL
// turns a closed peer into EPIPE instead of SIGPIPE, and EWOULDBLOCK is reported as EAGAIN.
int send_available(int fd, EncodedAnswer& answer) {
  while (true) {
    iovec parts[3];
    std::size_t count = 0;
    std::size_t skip = answer.sent;
    for (std::string_view part : {std::string_view(answer.head), std::string_view(answer.body), answer.tail}) {
      if (skip >= part.size()) {
        skip -= part.size();
        continue;
      }
      parts[count++] = iovec{const_cast<char*>(part.data() + skip), part.size() - skip};
      skip = 0;
    }
    if (count == 0) return 0;
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return errno == EWOULDBLOCK ? EAGAIN : errno;
    }
    answer.sent += static_cast<std::size_t>(sent);
  }
}

// eventfd may fail, leaving wake_fd at -1; the accept thread checks for this before starting the
// connection.
HttpConnection::HttpConnection(int fd) : fd_(fd), wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

HttpConnection::~HttpConnection() = default;

// A small answer that fails for a reason other than EAGAIN is not stored; the connection is marked
// gone. Client-gone errors return 0, so the queue does not fail. Otherwise the answer, with its
// `sent` progress, goes to answer_.
int HttpConnection::deliver(EncodedAnswer answer) {
  // A small answer costs less to send than to hand over; copying a large
  // one into the socket is left to the connection's thread, so that the
  // serving thread goes on with the next answer meanwhile.
  if (answer.head.size() + answer.body.size() + answer.tail.size() <= direct_send_limit) {
    int error = send_available(fd_.get(), answer);
    if (error == 0) return 0;
    if (error != EAGAIN) {
      mark_gone();
      return is_client_gone(error) ? 0 : error;
    }
  }
  {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }
  wake();
  return 0;
}

void HttpConnection::wake() {
  const std::uint64_t one = 1;
  (void)!::write(wake_fd_.get(), &one, sizeof one);
}

std::optional<EncodedAnswer> HttpConnection::finish_answer() {
  std::unique_lock lock(mutex_);
  // pending_ clears only when the QueuedRequest record is destroyed, which the serving thread does
  // after deliver, so answer_ is already set by then.
  changed_.wait(lock, [this] { return !pending_; });
  return std::exchange(answer_, std::nullopt);
}

bool HttpConnection::answer_due() {
  std::lock_guard lock(mutex_);
  return pending_ || answer_.has_value();
}

std::optional<EncodedAnswer> HttpConnection::take_rest() {
  std::lock_guard lock(mutex_);
  return std::exchange(answer_, std::nullopt);
}

// Reading the eventfd resets its counter to zero; since it is non-blocking, a zero counter returns
// at once.
void HttpConnection::clear_wake() const {
  std::uint64_t count = 0;
  (void)!::read(wake_fd_.get(), &count, sizeof count);
}

// Only shuts the socket down; the descriptor stays owned by fd_, so its number is not reused while
// holders remain.
void HttpConnection::close_early() {
  mark_gone();
  ::shutdown(fd_.get(), SHUT_RDWR);
}

void HttpConnection::retire() {
  // Set before the wake, so that a thread the wake finds sees it.
  retiring_.store(true, std::memory_order_release);
  wake();
}

void HttpConnection::set_wait(Wait wait) {
  // The timestamp is stored before the wait; a reader that acquires the new wait then sees the
  // matching time.
  waiting_since_.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
  wait_.store(wait, std::memory_order_release);
}

void HttpConnection::begin_request() {
  std::lock_guard lock(mutex_);
  pending_ = true;
  // Drops any answer left from an earlier request.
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

// Ends the request this record held before taking over the other's. The moved-from shared_ptr is
// null, so `other` no longer ends anything.
QueuedRequest& QueuedRequest::operator=(QueuedRequest&& other) noexcept {
  if (this != &other) {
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
  // waiting_ is read under the lock; the notify happens after unlocking and only when the serving
  // thread sleeps.
  bool wake = waiting_;
  lock.unlock();
  if (wake) ready_.notify_one();
}

bool RequestQueue::take_all(std::deque<QueuedRequest>& batch) {
  std::unique_lock lock(mutex_);
  waiting_ = true;
  ready_.wait(lock, [this] { return ended() || !requests_.empty(); });
  waiting_ = false;
  // Once ended, queued requests are not handed out; end has already dropped them.
  if (ended()) return false;
  batch.swap(requests_);
  return true;
}

// `dropped` is destroyed after the lock scope, so each record's end_request locks its connection's
// mutex outside the queue's mutex.
void RequestQueue::end() {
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
  // Sets failure_ only while it is still 0, so the first errno is kept.
  failure_.compare_exchange_strong(none, error, std::memory_order_acq_rel);
  end();
}

}  // namespace ulmix
