/*
 * Checks that perform_web_request fails with a message starting "error sending request: " for
 * schemes other than http and https and for a loopback port where nothing listens.
 */
#include "core/requests/web_request.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ulmix {
namespace {

TEST(WebRequest, OnlyHttpAndHttps) {
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
    WebRequest request;
    request.url = url;
    auto response = perform_web_request(request);
    ASSERT_FALSE(response) << url;
    EXPECT_TRUE(response.error().message.starts_with("error sending request: ")) << response.error().message;
  }
}

TEST(WebRequest, NothingListening) {
  // A port that was free a moment ago.
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed address asks the system for a free port; getsockname reads it back, and closing the
  // socket frees it so the request meets no listener.
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
  close(probe);
  WebRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  auto response = perform_web_request(request);
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().message, "error sending request: Couldn't connect to server");
}

}  // namespace
}  // namespace ulmix
