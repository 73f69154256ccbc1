// The HTTP layer's own rules, with bounds and time-outs small enough to reach.

#include "core/http/http_server.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "test_client.h"

namespace ulmix {
namespace {

using namespace std::chrono_literals;
using testing::TestClient;

// A server on a free port answering on a thread of its own, as the asset
// server's does; stopped, and its threads joined, when this goes.
class ServingServer {
 public:
  ServingServer(HttpServerOptions options, HttpServer::Handler handler) : port_(testing::free_port()) {
    auto server = HttpServer::bind("localhost", port_, options);
    EXPECT_TRUE(server.ok());
    if (!server) return;
    server_ = std::move(*server);
    EXPECT_TRUE(server_->start().ok());
    serving_ = std::jthread([this, handler = std::move(handler)](std::stop_token stop) {
      std::stop_callback stop_serving(stop, [this] { server_->stop(); });
      served_ = server_->serve(handler);
    });
  }

  std::uint16_t port() const { return port_; }
  void stop_and_wait() { serving_ = {}; }
  // What serve returned, once stopped.
  const Result<void>& served() const { return served_; }

 private:
  std::uint16_t port_;
  std::unique_ptr<HttpServer> server_;
  Result<void> served_ = Error{"still serving"};
  std::jthread serving_;
};


std::optional<HttpResponse> hello(std::string_view path) {
  return HttpResponse{200, "text/plain", std::nullopt, "hello " + std::string(path)};
}

const std::string request = "GET /x HTTP/1.1\r\n\r\n";

TEST(HttpServer, IdleClientsAreClosed) {
  HttpServerOptions options;
  options.timings.idle = 300ms;
  ServingServer server(options, hello);
  const std::uint16_t port = server.port();

  TestClient silent(port);
  EXPECT_TRUE(silent.closed_silently(3000ms));

  TestClient answered(port);
  answered.send(request);
  ASSERT_TRUE(answered.read_response());
  EXPECT_TRUE(answered.closed_silently(3000ms));

  // A head that trickles in, a byte every 50 ms, never completes in time.
  TestClient trickling(port);
  const std::string head = "GET / HTTP/1.1\r\nX-Slow: " + std::string(40, 'a') + "\r\n\r\n";
  bool closed = false;
  for (char byte : head) {
    trickling.send(std::string(1, byte));
    if ((closed = trickling.closed_silently(50ms))) break;
  }
  EXPECT_TRUE(closed);
}

TEST(HttpServer, ASlowAnswerIsNoIdleness) {
  HttpServerOptions options;
  options.timings.idle = 200ms;
  ServingServer server(options, [](std::string_view path) {
    std::this_thread::sleep_for(700ms);
    return hello(path);
  });
  const std::uint16_t port = server.port();
  TestClient client(port);
  client.send(request);
  auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, "hello /x");
  // The connection stayed open for the next request.
  client.send(request);
  EXPECT_TRUE(client.read_response());
}

TEST(HttpServer, ConnectionThreadsAreBounded) {
  HttpServerOptions options;
  options.max_connections = 2;
  ServingServer server(options, hello);
  const std::uint16_t port = server.port();
  auto first = std::make_unique<TestClient>(port);
  TestClient second(port);
  for (TestClient* client : {first.get(), &second}) {
    client->send(request);
    ASSERT_TRUE(client->read_response());
  }
  TestClient third(port);  // the kernel takes the connection; no thread reads it yet
  third.send(request);
  third.set_timeout(500ms);
  EXPECT_FALSE(third.read_response());
  first.reset();
  third.set_timeout(5000ms);
  auto response = third.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, "hello /x");
}

// Sends `piece` every 50 ms, for 3 s at most; true once the server closes.
bool closed_while_trickling(TestClient& client, std::string_view piece) {
  for (int i = 0; i < 60; ++i) {
    client.send(piece);
    if (client.closed_silently(50ms)) return true;
  }
  return false;
}

TEST(HttpServer, AHeadThatKeepsTricklingIsCutOffAtItsDeadline) {
  HttpServerOptions options;
  options.timings.idle = 5000ms;
  options.timings.head = 300ms;
  ServingServer server(options, hello);
  const std::uint16_t port = server.port();
  TestClient slow(port);
  slow.send("GET / HTTP/1.1\r\n");
  EXPECT_TRUE(closed_while_trickling(slow, "X-Slow: a\r\n")) << "a head that never ends holds its connection";
}

TEST(HttpServer, ABodyBelowTheMinimumRateIsCutOffAfterItsAnswer) {
  HttpServerOptions options;
  options.timings.body_grace = 300ms;
  options.timings.min_body_rate = 100;
  ServingServer server(options, hello);
  const std::uint16_t port = server.port();
  TestClient trickling(port);
  trickling.send("POST /x HTTP/1.1\r\nContent-Length: 100000\r\n\r\n");
  auto response = trickling.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, "hello /x");
  // A byte every 50 ms keeps the connection busy, but far below the rate.
  EXPECT_TRUE(closed_while_trickling(trickling, "a")) << "a trickling body holds its connection";
}

TEST(HttpServer, AClientThatStopsReadingIsDroppedWhileOthersAreServed) {
  HttpServerOptions options;
  options.timings.send_grace = 500ms;
  options.timings.min_send_rate = 1000;
  const std::size_t large = 32u * 1024 * 1024;  // more than the sockets' buffers hold
  ServingServer server(options, [large](std::string_view path) {
    if (path == "/large") return std::optional<HttpResponse>(HttpResponse{200, "text/plain", std::nullopt, std::string(large, 'x')});
    return hello(path);
  });
  const std::uint16_t port = server.port();
  TestClient stalled(port, 4096);
  stalled.send("GET /large HTTP/1.1\r\n\r\n");
  std::this_thread::sleep_for(100ms);
  // While the stalled answer waits on its client, others are answered.
  for (int i = 0; i < 5; ++i) {
    TestClient other(port);
    other.send(request);
    auto response = other.read_response();
    ASSERT_TRUE(response) << "the stalled client holds the server";
    EXPECT_EQ(response->body, "hello /x");
  }
  std::this_thread::sleep_for(1500ms);
  const std::string got = stalled.read_until_close(5000ms);
  EXPECT_LT(got.size(), large) << "the client that stopped reading was not dropped";
}

TEST(HttpServer, ConnectionsThatWaitOnTheirClientsMakeRoomForANewOne) {
  HttpServerOptions options;
  options.max_connections = 2;
  ServingServer server(options, hello);
  const std::uint16_t port = server.port();
  TestClient silent(port);
  std::this_thread::sleep_for(100ms);
  TestClient slow(port);
  slow.send("GET / HTTP/1.1\r\n");
  std::this_thread::sleep_for(1200ms);
  TestClient third(port);
  third.send(request);
  auto response = third.read_response();
  ASSERT_TRUE(response) << "the full server never made room";
  EXPECT_EQ(response->body, "hello /x");
  // The one that waited longest went first.
  EXPECT_TRUE(silent.closed_silently(100ms));
}

TEST(HttpServer, ABusyConnectionMakesRoomOnceTheAnswerItIsOnIsOut) {
  HttpServerOptions options;
  options.max_connections = 1;
  ServingServer server(options, [](std::string_view path) {
    // Long past the accept thread's next look at the waiting client.
    if (path == "/slow") std::this_thread::sleep_for(1000ms);
    return hello(path);
  });
  const std::uint16_t port = server.port();
  TestClient busy(port);
  busy.send("GET /slow HTTP/1.1\r\n\r\n");
  std::this_thread::sleep_for(100ms);  // its request is with the serving thread
  TestClient next(port);
  next.send(request);
  auto slow = busy.read_response();
  ASSERT_TRUE(slow) << "the answer in progress was cut off";
  EXPECT_EQ(slow->body, "hello /slow");
  // A busy client asks again at once; the connection is closed instead.
  busy.send(request);
  EXPECT_TRUE(busy.closed_silently()) << "the busy connection kept its slot";
  auto answered = next.read_response();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->body, "hello /x");
}

// One client that keeps a kept-alive connection busy on a thread of its
// own: the next request as soon as an answer is in, a new connection when
// the server closes this one.
class BusyClient {
 public:
  explicit BusyClient(std::uint16_t port) : thread_([this, port](std::stop_token stop) { run(stop, port); }) {}

  void stop() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
  }

  // Connections the server closed, counted while this client still holds
  // the socket, so before the server can give its slot to another.
  int closed() const { return closed_; }
  int answers() const { return answers_; }
  // Connections that ended in the middle of an answer, or went unanswered
  // for the client's whole time-out.
  int cut_off() const { return cut_off_; }

 private:
  void run(std::stop_token stop, std::uint16_t port) {
    while (!stop.stop_requested()) {
      TestClient client(port);
      while (!stop.stop_requested()) {
        client.send(request);
        if (client.read_response()) {
          ++answers_;
          continue;
        }
        if (!client.closed_silently(0ms) && !stop.stop_requested()) ++cut_off_;
        ++closed_;
        break;
      }
    }
  }

  std::atomic<int> closed_{0};
  std::atomic<int> answers_{0};
  std::atomic<int> cut_off_{0};
  std::jthread thread_;
};

TEST(HttpServer, BusyClientsInEverySlotMakeRoomForANewOne) {
  HttpServerOptions options;
  options.max_connections = 4;
  ServingServer server(options, hello);
  const std::uint16_t port = server.port();
  std::vector<std::unique_ptr<BusyClient>> busy;
  for (std::size_t i = 0; i < options.max_connections; ++i) {
    busy.push_back(std::make_unique<BusyClient>(port));
    // Each in turn, so that the first is the one open longest.
    while (busy.back()->answers() == 0) std::this_thread::sleep_for(1ms);
  }
  TestClient next(port);
  next.send(request);
  auto response = next.read_response();
  ASSERT_TRUE(response) << "busy clients kept a new one out";
  EXPECT_EQ(response->body, "hello /x");
  EXPECT_GE(busy.front()->closed(), 1) << "the connection open longest was not the one closed";
  // Room is made fairly among the busy ones too, and always between answers.
  std::this_thread::sleep_for(300ms);
  for (std::size_t i = 0; i < busy.size(); ++i) {
    const int answers = busy[i]->answers();
    for (int wait = 0; wait < 500 && busy[i]->answers() == answers; ++wait) std::this_thread::sleep_for(10ms);
    EXPECT_GT(busy[i]->answers(), answers) << "busy client " << i << " is no longer served";
  }
  for (std::size_t i = 0; i < busy.size(); ++i) {
    busy[i]->stop();
    EXPECT_EQ(busy[i]->cut_off(), 0) << "busy client " << i;
  }
}

TEST(HttpServer, NoAnswerFromTheHandlerIsAnEmpty500) {
  ServingServer server({}, [](std::string_view) { return std::optional<HttpResponse>(); });
  const std::uint16_t port = server.port();
  TestClient client(port);
  client.send(request);
  auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status_line, "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(response->header_names(), (std::vector<std::string>{"Server", "Date", "Content-Length"}));
  EXPECT_EQ(response->header("Content-Length"), "0");
  EXPECT_EQ(response->body, "");
}

TEST(HttpServer, EmptyChunkedBodyIsOnlyTheLastChunk) {
  ServingServer server({}, [](std::string_view) {
    return std::optional<HttpResponse>(HttpResponse{200, "text/plain", std::nullopt, ""});
  });
  const std::uint16_t port = server.port();
  TestClient client(port);
  client.send("GET / HTTP/1.1\r\nTE: chunked\r\nConnection: close\r\n\r\n");
  const std::string all = client.read_until_close();
  EXPECT_TRUE(all.ends_with("Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n")) << all;
}

std::size_t entries(const char* folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(HttpServer, StartsAndStopsManyTimesLeavingNoThreadNorDescriptor) {
  const std::size_t threads = entries("/proc/self/task");
  const std::size_t descriptors = entries("/proc/self/fd");
  for (int round = 0; round < 40; ++round) {
    std::optional<ServingServer> server(std::in_place, HttpServerOptions{}, hello);
    // Connections that wait on their clients when the stop comes: one
    // silent, one in the middle of its head. The answer to a later client
    // shows that both were accepted.
    TestClient silent(server->port());
    TestClient half(server->port());
    half.send("GET / HTTP/1.1\r\nX-Half: ");
    TestClient answered(server->port());
    answered.send(request);
    ASSERT_TRUE(answered.read_response()) << "round " << round;
    server.reset();
    for (TestClient* client : {&silent, &half, &answered}) {
      EXPECT_TRUE(client->closed_silently(1000ms)) << "a connection outlived its server, round " << round;
    }
  }
  EXPECT_EQ(entries("/proc/self/task"), threads);
  EXPECT_EQ(entries("/proc/self/fd"), descriptors);
}

TEST(HttpServer, AStopEndsServeWithSuccess) {
  std::optional<ServingServer> server(std::in_place, HttpServerOptions{}, hello);
  TestClient client(server->port());
  client.send(request);
  ASSERT_TRUE(client.read_response());
  server->stop_and_wait();
  EXPECT_TRUE(server->served().ok()) << server->served().error().message;
  EXPECT_FALSE(TestClient(server->port()).connected()) << "the listener still accepts";
}

TEST(HttpServer, BindFailuresCarryTheSystemsText) {
  const std::uint16_t port = testing::free_port();
  auto taken = HttpServer::bind("localhost", port);
  ASSERT_TRUE(taken.ok());
  // SO_REUSEADDR does not let a second listener share the port.
  auto again = HttpServer::bind("localhost", port);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "Address already in use");

  auto unknown = HttpServer::bind("no-such-host.invalid", port);
  ASSERT_FALSE(unknown.ok());
  EXPECT_FALSE(unknown.error().message.empty());
}

}  // namespace
}  // namespace ulmix
