// The asset server on a real loopback socket, driven byte for byte.

#include "core/assets/asset_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_client.h"

namespace ulmix {

// The server under test; the fixture below takes its name.
using RunningAssetServer = AssetServer;

namespace {

using testing::RawResponse;
using testing::TestClient;

// Reads a fixture file whole. The tests expect response bodies to equal these bytes, so the served
// table and this folder must hold the same files.
std::string fixture_file(const std::string& relative) {
  std::ifstream in(std::string(ULMIX_ASSET_FIXTURE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const std::string portal_path = "/index.html";
const std::string meeting_path = "/meeting/index.html";
// Large enough to be sent chunked to HTTP/1.1 clients, since the cases below put the line at
// 32,768 bytes.
const std::string stylesheet_path = "/static/css/main.css";  // 620,533 bytes

// One server runs for the whole suite, started in SetUpTestSuite and shared by every test and by
// the attack fixture. Each test instance reads its own copies of the expected bodies.
class AssetServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    port_ = testing::free_port();
    auto started = RunningAssetServer::start(port_, embedded_asset_table());
    ASSERT_TRUE(started.ok());
    server_.emplace(std::move(*started));
    // The thread binds on its own; wait until it accepts.
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (TestClient(port_).connected()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Failing here fails every test of the suite.
    FAIL() << "the asset server does not listen";
  }

  // The request ends with the blank line. Any extra headers must each end in "\r\n".
  static std::string get(const std::string& target, const std::string& version = "HTTP/1.1",
                         const std::string& headers = "") {
    return "GET " + target + " " + version + "\r\nHost: localhost\r\n" + headers + "\r\n";
  }

  static void TearDownTestSuite() { server_.reset(); }

  static std::uint16_t port_;
  static std::optional<RunningAssetServer> server_;
  // substr(1) drops the leading "/" so the key becomes a path relative to the fixture folder.
  const std::string portal_ = fixture_file(portal_path.substr(1));
  const std::string meeting_ = fixture_file(meeting_path.substr(1));
  const std::string stylesheet_ = fixture_file(stylesheet_path.substr(1));
};

std::uint16_t AssetServer::port_ = 0;
std::optional<RunningAssetServer> AssetServer::server_;

TEST_F(AssetServer, AnswersThePortalWithItsHeadersInOrder) {
  TestClient client(port_);
  client.send(get("/"));
  auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status_line, "HTTP/1.1 200 OK");
  // The exact order of the headers is checked, not only that they are present.
  EXPECT_EQ(response->header_names(),
            (std::vector<std::string>{"Server", "Date", "Content-Type", "Content-Length"}));
  EXPECT_EQ(response->header("Server"), "ulmix-asset-server");
  // The Date must be in IMF-fixdate form, e.g. "Sun, 06 Nov 1994 08:49:37 GMT".
  EXPECT_TRUE(std::regex_match(*response->header("Date"),
                               std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-3][0-9] "
                                          "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                          "[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-6][0-9] GMT")));
  EXPECT_EQ(response->header("Content-Type"), "text/html");
  EXPECT_EQ(response->header("Content-Length"), std::to_string(portal_.size()));
  EXPECT_EQ(response->body, portal_);
}

TEST_F(AssetServer, AnswersRequestsOfOneConnectionInOrder) {
  TestClient client(port_);
  // one after the other, then pipelined in one write
  for (bool pipelined : {false, true}) {
    SCOPED_TRACE(pipelined ? "pipelined" : "one after the other");
    if (pipelined) client.send(get(meeting_path) + get("/") + get(meeting_path));
    for (const std::string* expected : {&meeting_, &portal_, &meeting_}) {
      // Compares pointers to pick the path: only the portal is asked for as "/".
      if (!pipelined) client.send(get(expected == &portal_ ? "/" : meeting_path));
      auto response = client.read_response();
      ASSERT_TRUE(response);
      EXPECT_EQ(response->body, *expected);
    }
  }
}

TEST_F(AssetServer, ClosesOrKeepsTheConnectionAsTheRequestSays) {
  struct Case {
    std::string version;
    std::string connection;
    bool stays_open;
  };
  // HTTP/1.1 stays open unless the request says close or Upgrade. HTTP/1.0 stays open only with
  // Keep-Alive.
  const Case cases[] = {
      {"HTTP/1.1", "", true},
      {"HTTP/1.1", "Connection: keep-alive\r\n", true},
      {"HTTP/1.1", "Connection: close\r\n", false},
      {"HTTP/1.1", "Connection: Upgrade\r\n", false},
      {"HTTP/1.0", "", false},
      {"HTTP/1.0", "Connection: Keep-Alive\r\n", true},
      // the body may never come after an answer without "100 Continue"
      {"HTTP/1.1", "Expect: 100-continue\r\nContent-Length: 5\r\n", false},
      {"HTTP/1.1", "Expect: 100-continue\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + " " + c.connection);
    TestClient client(port_);
    client.send(get("/", c.version, c.connection));
    auto response = client.read_response();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status_line, c.version + " 200 OK");
    if (c.stays_open) {
      client.send(get("/"));
      EXPECT_TRUE(client.read_response());
    } else {
      // The server ends the connection without sending any more bytes.
      EXPECT_TRUE(client.closed_silently());
    }
  }
}

TEST_F(AssetServer, AnswersHttp2And3With505AndGoesOn) {
  for (std::string version : {"HTTP/2.0", "HTTP/3.0"}) {
    SCOPED_TRACE(version);
    TestClient client(port_);
    client.send(get("/", version));
    auto refused = client.read_response();
    ASSERT_TRUE(refused);
    // The refusal always uses an HTTP/1.1 status line, and the connection stays open for the next
    // request.
    EXPECT_EQ(refused->status_line, "HTTP/1.1 505 HTTP Version Not Supported");
    EXPECT_EQ(refused->header("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(refused->body, "This server only supports HTTP versions 1.0 and 1.1");
    client.send(get("/"));
    auto next = client.read_response();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, portal_);
  }
}

TEST_F(AssetServer, TransferCodingBySizeVersionAndTe) {
  struct Case {
    std::string name;
    std::string path;
    std::string version;
    std::string headers;
    bool chunked;
  };
  // Without TE, 1.1 answers of 32,768 bytes or more are chunked and 32,767 is not. TE picks by q
  // value, e.g. identity at 0.9 beats chunked at 0.1. When TE names neither coding, the size rule
  // applies. 1.0 and 0.9 always get a length.
  const Case cases[] = {
      {"large entry to 1.1", stylesheet_path, "HTTP/1.1", "", true},
      {"large entry to 1.0", stylesheet_path, "HTTP/1.0", "Connection: keep-alive\r\n", false},
      {"small page to 1.1", "/", "HTTP/1.1", "", false},
      {"small page to 1.0", "/", "HTTP/1.0", "Connection: keep-alive\r\n", false},
      {"TE chunked on the small page", "/", "HTTP/1.1", "TE: chunked\r\n", true},
      {"TE identity on the large entry", stylesheet_path, "HTTP/1.1", "TE: identity\r\n", false},
      {"TE by q value", stylesheet_path, "HTTP/1.1", "TE: chunked;q=0.1, identity;q=0.9\r\n", false},
      {"TE naming neither", stylesheet_path, "HTTP/1.1", "TE: trailers\r\n", true},
      {"TE ignored by 1.0", "/", "HTTP/1.0", "TE: chunked\r\nConnection: keep-alive\r\n", false},
      {"32,768 bytes", "/static/css/2.chunk.css", "HTTP/1.1", "", true},
      {"32,767 bytes", "/static/css/3.chunk.css", "HTTP/1.1", "", false},
      {"large entry to 0.9", stylesheet_path, "HTTP/0.9", "", false},
  };
  // All cases share one connection. The 1.0 cases send keep-alive so the connection survives them
  // for the next case.
  TestClient client(port_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client.send(get(c.path, c.version, c.headers));
    auto response = client.read_response();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status_line, c.version + " 200 OK");
    // "/" is served by the portal file; every other case reads the fixture file at its path.
    const std::string expected = c.path == "/" ? portal_ : fixture_file(c.path.substr(1));
    EXPECT_EQ(response->body, expected);
    if (c.chunked) {
      EXPECT_EQ(response->header("Transfer-Encoding"), "chunked");
      EXPECT_EQ(response->header("Content-Length"), std::nullopt);
    } else {
      EXPECT_EQ(response->header("Transfer-Encoding"), std::nullopt);
      EXPECT_EQ(response->header("Content-Length"), std::to_string(expected.size()));
    }
  }
}

TEST_F(AssetServer, RequestTargetsReachTheirEntries) {
  struct Case {
    std::string target;
    const std::string* entry;
  };
  // Query and fragment are dropped, %2F becomes "/", and the absolute form is understood. A target
  // that does not parse keeps its query in the path, and ".." is not resolved, so both fall back
  // to the portal. So do the authority form, "*" and a 70,000-byte path.
  const Case cases[] = {
      {"/meeting?room=123", &meeting_},
      {"/meeting/", &meeting_},
      {"/meeting/index.html?room=1#top", &meeting_},
      {"/meeting%2Findex.html", &meeting_},
      {"http://localhost:5000/meeting/index.html?room=1", &meeting_},
      {"/meeting/index.html?q=<x>", &portal_},  // does not parse: the query stays in the path
      {"/meeting/index.html?q=\"x\"", &portal_},
      {"/meeting/assets/../index.html", &portal_},
      {"localhost:5000", &portal_},
      {"*", &portal_},
      {"/" + std::string(70000, 'a'), &portal_},
  };
  TestClient client(port_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.substr(0, 80));
    client.send(get(c.target));
    auto response = client.read_response();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, *c.entry);
  }
}

TEST_F(AssetServer, HeadGetsTheHeadersOfGetAndNoBody) {
  TestClient client(port_);
  for (const std::string& path : {std::string("/"), stylesheet_path}) {
    SCOPED_TRACE(path);
    client.send(get(path));
    auto full = client.read_response();
    client.send("HEAD " + path + " HTTP/1.1\r\n\r\n");
    // The true argument tells the client to read no body after the headers.
    auto head = client.read_response(true);
    ASSERT_TRUE(full && head);
    EXPECT_EQ(head->status_line, full->status_line);
    EXPECT_EQ(head->header_names(), full->header_names());
    EXPECT_EQ(head->header("Content-Length"), full->header("Content-Length"));
    EXPECT_EQ(head->header("Transfer-Encoding"), full->header("Transfer-Encoding"));
  }
  // Nothing arrives in 300 ms, so neither HEAD answer was followed by body bytes.
  EXPECT_EQ(client.read_until_close(std::chrono::milliseconds(300)), "");  // no body bytes followed
  client.send(get("/"));
  auto after = client.read_response();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->body, portal_);
}

TEST_F(AssetServer, EveryMethodGetsTheAssetAndBodiesAreSkipped) {
  TestClient client(port_);
  // The method is ignored. Each body, sized by length or by chunks, is read and thrown away, so
  // the next request on the connection is parsed from its first byte.
  const std::string requests[] = {
      "POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\nhello=world",
      "PUT / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
      "DELETE / HTTP/1.1\r\n\r\n",
      "OPTIONS / HTTP/1.1\r\n\r\n",
      "BREW / HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
  };
  for (const std::string& request : requests) {
    SCOPED_TRACE(request);
    client.send(request);
    auto response = client.read_response();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status_line, "HTTP/1.1 200 OK");
    EXPECT_EQ(response->body, portal_);
  }
}

TEST_F(AssetServer, RangeIsIgnored) {
  TestClient client(port_);
  // The Range header gets a full 200 answer with the whole body, not a part.
  client.send(get(stylesheet_path, "HTTP/1.1", "Range: bytes=0-99\r\n"));
  auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status_line, "HTTP/1.1 200 OK");
  EXPECT_EQ(response->body, stylesheet_);
}

TEST_F(AssetServer, MalformedRequestsGet400AndAClose) {
  // Bad version, bad protocol, missing version, double space, empty line, a header without a
  // colon, a folded line, a non-numeric length, an unknown transfer coding, and non-ASCII in the
  // target.
  const std::string heads[] = {
      "GET / HTTP/1.2\r\n\r\n",
      "GET / FOO\r\n\r\n",
      "GET /\r\n\r\n",
      "GET  / HTTP/1.1\r\n\r\n",
      "\r\n",
      "GET / HTTP/1.1\r\nNo colon here\r\n\r\n",
      "GET / HTTP/1.1\r\n Folded: x\r\n\r\n",
      "POST / HTTP/1.1\r\nContent-Length: x\r\n\r\n",
      "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n",
      "GET /\xC3\xA9 HTTP/1.1\r\n\r\n",
      "GET /?q=\xFF HTTP/1.1\r\nHost: x\r\n\r\n",
  };
  for (const std::string& head : heads) {
    SCOPED_TRACE(head);
    TestClient client(port_);
    // The valid request after the bad head must not be answered; the connection closes after the
    // 400.
    client.send(head + get("/"));
    auto response = client.read_response();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status_line, "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(response->header("Content-Type"), std::nullopt);
    EXPECT_EQ(response->header("Content-Length"), "0");
    EXPECT_TRUE(client.closed_silently());
  }
}

TEST_F(AssetServer, BrokenHeadsCloseWithoutAnAnswer) {
  struct Case {
    std::string name;
    std::string bytes;
    bool half_close;
  };
  // 100 × 1024 = 102,400 bytes goes past the line bound. Five 90 KiB lines stay under it each but
  // go past the bound on the whole head. 200 lines go past the line count. Both half-closed heads
  // never end, because bare LF does not end a head.
  const Case cases[] = {
      {"non-ASCII header", "GET / HTTP/1.1\r\nX: \xFF\r\n\r\n", false},
      {"line beyond the bound", "GET /" + std::string(100 * 1024, 'a') + " HTTP/1.1\r\n\r\n", false},
      {"header beyond the bound", "GET / HTTP/1.1\r\nX: " + std::string(100 * 1024, 'a') + "\r\n\r\n", false},
      {"head beyond the bound", "GET / HTTP/1.1\r\n" + [] {
         std::string many;
         for (int i = 0; i < 5; ++i) many += "X-" + std::to_string(i) + ": " + std::string(90 * 1024, 'a') + "\r\n";
         return many;
       }(), false},
      {"too many header lines", "GET / HTTP/1.1\r\n" + [] {
         std::string many;
         for (int i = 0; i < 200; ++i) many += "X-" + std::to_string(i) + ": v\r\n";
         return many + "\r\n";
       }(), false},
      {"client ends inside the head", "GET / HTTP/1.1\r\nHost: x\r\n", true},
      {"bare LF heads never end", "GET / HTTP/1.1\n\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClient client(port_);
    client.send(c.bytes);
    // Half-closing tells the server no more bytes will come, so it must close and not keep
    // waiting.
    if (c.half_close) client.shutdown_write();
    EXPECT_TRUE(client.closed_silently());
  }
}

TEST_F(AssetServer, EarlierAnswersGoOutBeforeABrokenHeadCloses) {
  TestClient client(port_);
  client.send(get("/") + "GET / HTTP/1.1\r\nX: \xFF\r\n\r\n");
  auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, portal_);
  EXPECT_TRUE(client.closed_silently());
}

TEST_F(AssetServer, EarlierAnswersGoOutBeforeTheBadRequestOfANonAsciiRequestLine) {
  TestClient client(port_);
  // Unlike a non-ASCII header, a non-ASCII request line gets a 400. The request after it is not
  // answered.
  client.send(get("/") + "GET /\xFF HTTP/1.1\r\n\r\n" + get("/"));
  auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, portal_);
  auto refused = client.read_response();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status_line, "HTTP/1.1 400 Bad Request");
  EXPECT_TRUE(client.closed_silently());
}

TEST_F(AssetServer, ClientLeavingDuringALargeBodyLeavesTheServerServing) {
  {
    // A small receive window and many queued large answers: the server is
    // still writing when the client closes with unread data, which resets
    // the connection under the write.
    TestClient leaving(port_, 4096);
    std::string many;
    // Twenty answers of 620,533 bytes each is about 12 MB queued on one connection.
    for (int i = 0; i < 20; ++i) many += get(stylesheet_path);
    leaving.send(many);
    auto first = leaving.read_response();
    ASSERT_TRUE(first);
  }
  TestClient next(port_);
  next.send(get("/"));
  auto response = next.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, portal_);
}

TEST_F(AssetServer, ManyClientsAtOnceAreAllAnswered) {
  std::vector<std::unique_ptr<TestClient>> clients;
  // All 40 requests are sent before any answer is read, so the server holds them all at once. Even
  // indexes ask for the meeting page.
  for (int i = 0; i < 40; ++i) {
    clients.push_back(std::make_unique<TestClient>(port_));
    clients.back()->send(get(i % 2 ? "/" : meeting_path));
  }
  for (int i = 0; i < 40; ++i) {
    auto response = clients[static_cast<std::size_t>(i)]->read_response();
    ASSERT_TRUE(response) << i;
    EXPECT_EQ(response->body, i % 2 ? portal_ : meeting_) << i;
  }
}

// Each attack of one local client, with the asset server's own limits:
// while it runs, another client's requests are answered.
struct AttackCase {
  const char* name;
  // Opens the attacking connections and returns them, so they stay open until the test ends.
  std::function<std::vector<std::unique_ptr<TestClient>>(std::uint16_t port)> start;
};

// Shares the suite's single running server through its static members.
class AssetServerUnderAttack : public AssetServer, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(AssetServerUnderAttack, OtherClientsAreStillAnswered) {
  auto attackers = GetParam().start(port_);
  for (int i = 0; i < 3; ++i) {
    TestClient other(port_);
    // The middle request asks for the large stylesheet, so a full-size answer must also get
    // through during the attack.
    other.send(get(i == 1 ? stylesheet_path : "/"));
    auto response = other.read_response();
    ASSERT_TRUE(response) << "request " << i << " was not answered while the attack ran";
    EXPECT_EQ(response->body, i == 1 ? stylesheet_ : portal_);
  }
}

// Enough connections to take every slot of the server.
constexpr int slot_fillers = 256;

// Each connection sends the same bytes and is kept open.
std::vector<std::unique_ptr<TestClient>> open_many(std::uint16_t port, const std::string& bytes) {
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int i = 0; i < slot_fillers; ++i) {
    clients.push_back(std::make_unique<TestClient>(port));
    clients.back()->send(bytes);
  }
  // Long enough that they count as waiting on their clients.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  return clients;
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, AssetServerUnderAttack,
    ::testing::Values(
        // Asks for many large answers and reads none of them.
        AttackCase{"ClientThatStopsReading",
                   [](std::uint16_t port) {
                     std::vector<std::unique_ptr<TestClient>> clients;
                     // The 4096-byte receive buffer fills quickly, so the server's writes block on
                     // this client.
                     clients.push_back(std::make_unique<TestClient>(port, 4096));
                     std::string many;
                     for (int i = 0; i < 20; ++i) many += "GET /static/css/main.css HTTP/1.1\r\n\r\n";
                     clients.back()->send(many);
                     std::this_thread::sleep_for(std::chrono::milliseconds(200));
                     return clients;
                   }},
        AttackCase{"SlowHeadsInEverySlot",
                   [](std::uint16_t port) { return open_many(port, "GET / HTTP/1.1\r\nX-Slow: "); }},
        AttackCase{"SilentConnectionsInEverySlot", [](std::uint16_t port) { return open_many(port, ""); }},
        AttackCase{"TricklingBodiesInEverySlot",
                   [](std::uint16_t port) {
                     // Declares 1,000,000 body bytes but sends only two.
                     return open_many(port, "POST / HTTP/1.1\r\nContent-Length: 1000000\r\n\r\nab");
                   }}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace ulmix
