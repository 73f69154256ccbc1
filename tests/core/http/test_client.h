#pragma once
// A raw-socket HTTP client for the server tests: sends bytes as given and
// reads responses byte for byte, so that every header and every chunk can be
// looked at.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulmix::testing {

struct RawResponse {
  std::string status_line;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // decoded from the chunked coding when it was used

  std::optional<std::string> header(std::string_view name) const;
  std::vector<std::string> header_names() const;
};

// A port on which "localhost" can be bound at the moment.
std::uint16_t free_port();

class TestClient {
 public:
  // Connects to "localhost" and the port, first resolved address first.
  // `receive_buffer` > 0 shrinks the socket's receive buffer before connecting.
  explicit TestClient(std::uint16_t port, int receive_buffer = 0);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  // How long a read waits for the next bytes.
  void set_timeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  void send(std::string_view bytes);
  void shutdown_write();

  // The next response; nothing when the connection ends (or nothing comes
  // within the time) before a whole one has arrived. `head_request`: no body
  // follows the head.
  std::optional<RawResponse> read_response(bool head_request = false);

  // True when the server closes the connection within the time without
  // sending anything more.
  bool closed_silently(std::chrono::milliseconds within = std::chrono::milliseconds(5000));

  // Whatever arrives until the server closes or the time runs out.
  std::string read_until_close(std::chrono::milliseconds within = std::chrono::milliseconds(5000));

 private:
  // Fills pending_ with at least `count` bytes; false when the stream ends first.
  bool want(std::size_t count);
  std::optional<std::string> read_line();

  int fd_ = -1;
  std::string pending_;
  std::chrono::milliseconds timeout_{5000};
};

}  // namespace ulmix::testing
