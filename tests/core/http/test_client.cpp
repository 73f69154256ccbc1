/*
 * The client side the HTTP tests use. free_port finds a port that every address of localhost can
 * bind. TestClient connects, sends whole strings and parses responses out of pending_, which want
 * fills through poll and recv bounded by timeout_. read_response takes exactly one response, so
 * bytes that follow stay in pending_ for the next call. closed_silently and read_until_close tell
 * a close apart from silence.
 */
#include "test_client.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "core/util/ascii.h"

namespace ulmix::testing {

// Field names compare case-insensitively; with duplicates, the first one wins.
std::optional<std::string> RawResponse::header(std::string_view name) const {
  for (const auto& [field, value] : headers) {
    if (equals_ignoring_case(field, name)) return value;
  }
  return std::nullopt;
}

std::vector<std::string> RawResponse::header_names() const {
  std::vector<std::string> names;
  for (const auto& field : headers) names.push_back(field.first);
  return names;
}

namespace {

// The caller owns the list and must freeaddrinfo it; failure throws, since no test can go on
// without localhost.
addrinfo* resolve_localhost(std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo("localhost", std::to_string(port).c_str(), &hints, &found) != 0) {
    throw std::runtime_error("localhost does not resolve");
  }
  return found;
}

}  // namespace

std::uint16_t free_port() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof any;
    ::bind(probe, reinterpret_cast<sockaddr*>(&any), sizeof any);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&any), &length);
    const std::uint16_t port = ntohs(any.sin_port);
    ::close(probe);
    bool free = true;
    addrinfo* found = resolve_localhost(port);
    for (addrinfo* address = found; address != nullptr; address = address->ai_next) {
      int fd = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
      // A failed socket or bind on any one address rules the port out.
      if (fd < 0 || ::bind(fd, address->ai_addr, address->ai_addrlen) != 0) free = false;
      if (fd >= 0) ::close(fd);
    }
    ::freeaddrinfo(found);
    if (free) return port;
  }
  throw std::runtime_error("no free port");
}

// Addresses are tried in order until one connects; if none does, fd_ stays negative. The receive
// buffer is set before connect so it is already in place when the connection is made.
TestClient::TestClient(std::uint16_t port, int receive_buffer) {
  addrinfo* found = resolve_localhost(port);
  for (addrinfo* address = found; address != nullptr && fd_ < 0; address = address->ai_next) {
    int fd = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
    if (fd < 0) continue;
    if (receive_buffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
      fd_ = fd;
    } else {
      ::close(fd);
    }
  }
  ::freeaddrinfo(found);
}

TestClient::~TestClient() {
  if (fd_ >= 0) ::close(fd_);
}

// send may take only part, hence the loop. MSG_NOSIGNAL makes writing to a closed peer an error
// return rather than SIGPIPE, and on error the rest is dropped quietly.
void TestClient::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void TestClient::shutdown_write() { ::shutdown(fd_, SHUT_WR); }

// Returns false on timeout, error or end of stream; whatever arrived before that stays in
// pending_.
bool TestClient::want(std::size_t count) {
  char chunk[65536];
  while (pending_.size() < count) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(timeout_.count())) <= 0) return false;
    ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    pending_.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

std::optional<std::string> TestClient::read_line() {
  std::size_t end;
  while ((end = pending_.find("\r\n")) == std::string::npos) {
    // Asking for one byte more than held means each pass waits for new data.
    if (!want(pending_.size() + 1)) return std::nullopt;
  }
  std::string line = pending_.substr(0, end);
  // Removes the CRLF as well, so the next line starts clean.
  pending_.erase(0, end + 2);
  return line;
}

std::optional<RawResponse> TestClient::read_response(bool head_request) {
  RawResponse response;
  auto status = read_line();
  if (!status) return std::nullopt;
  response.status_line = *status;
  while (true) {
    auto line = read_line();
    if (!line) return std::nullopt;
    if (line->empty()) break;
    std::size_t colon = line->find(':');
    if (colon == std::string::npos) return std::nullopt;
    response.headers.emplace_back(line->substr(0, colon), std::string(trim(line->substr(colon + 1))));
  }
  if (head_request) return response;
  if (response.header("Transfer-Encoding") == "chunked") {
    while (true) {
      auto size_line = read_line();
      if (!size_line) return std::nullopt;
      // stoul reads hex digits and stops at the first other character, so a chunk extension after
      // the size is ignored.
      std::size_t size = std::stoul(*size_line, nullptr, 16);
      if (size == 0) {
        auto end = read_line();
        if (!end || !end->empty()) return std::nullopt;
        return response;
      }
      // The chunk's data must be followed by CRLF, or the framing is wrong.
      if (!want(size + 2) || pending_.compare(size, 2, "\r\n") != 0) return std::nullopt;
      response.body += pending_.substr(0, size);
      pending_.erase(0, size + 2);
    }
  }
  // With no Content-Length the body is taken as empty.
  std::size_t length = std::stoul(response.header("Content-Length").value_or("0"));
  if (!want(length)) return std::nullopt;
  response.body = pending_.substr(0, length);
  pending_.erase(0, length);
  return response;
}

// timeout_ is swapped for `within` only for this read. Reading ends at close, error or silence,
// and everything buffered is returned, including bytes earlier reads left behind.
std::string TestClient::read_until_close(std::chrono::milliseconds within) {
  auto saved = timeout_;
  timeout_ = within;
  while (want(pending_.size() + 1)) {
  }
  timeout_ = saved;
  std::string all;
  all.swap(pending_);
  return all;
}

// True only if nothing is buffered and the peer closes or resets within the time. Data arriving,
// or plain silence, gives false.
bool TestClient::closed_silently(std::chrono::milliseconds within) {
  if (!pending_.empty()) return false;
  pollfd ready{fd_, POLLIN, 0};
  if (::poll(&ready, 1, static_cast<int>(within.count())) <= 0) return false;
  char byte;
  ssize_t got = ::recv(fd_, &byte, 1, 0);
  return got == 0 || (got < 0 && errno == ECONNRESET);
}

}  // namespace ulmix::testing
