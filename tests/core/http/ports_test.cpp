/*
 * Tests the port chooser: is_port_free, pick_port and find_free_port. 5000 must be picked when
 * nothing holds it. Any holder of 5000 must make pick_port return another port that is_port_free
 * accepts; a holder may be TCP or UDP, IPv4 or IPv6, listening or only bound. A port held only by
 * closed connections counts as free, and with 5000 and the whole ephemeral range held both finders
 * fail. HeldPort plays the other program from a table row, and NarrowEphemeralRange rewrites the
 * system's range and puts it back when it goes.
 */
#include "core/http/ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

// Port 5000 is shared by everything on a machine, so these tests run only in
// a private network namespace that ports_test.sh sets up for them.
namespace ulmix {
namespace {

// Only the exact value "1" counts; unset, empty or any other value makes every test here skip.
bool in_private_network() {
  const char* flag = std::getenv("ULMIX_PRIVATE_NETNS");
  return flag != nullptr && std::string(flag) == "1";
}

// A macro rather than a function, because GTEST_SKIP has to return from the test body itself to
// end the test.
#define REQUIRE_PRIVATE_NETWORK()                                                      \
  if (!in_private_network()) {                                                         \
    GTEST_SKIP() << "binds fixed ports; runs inside a network namespace (ports_test.sh)"; \
  }

enum class Protocol { tcp, udp };

// One table row: how a foreign socket holds the port. Only the TCP rows set listening, and v6_only
// has effect only for IPv6 addresses.
struct Holder {
  Protocol protocol;
  const char* address;  // numeric, IPv4 or IPv6
  bool v6_only;
  bool listening;
  const char* name;
};

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const Holder& h, std::ostream* os) { *os << h.name; }

// A socket that holds a port the way another program would.
class HeldPort {
 public:
  HeldPort(const Holder& holder, std::uint16_t port) {
    // Any colon in the numeric address makes it IPv6; "::" and "::1" both qualify.
    bool v6 = std::string(holder.address).find(':') != std::string::npos;
    fd_ = ::socket(v6 ? AF_INET6 : AF_INET, holder.protocol == Protocol::tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
    // With no socket, held_ stays false and the test's ASSERT on held() reports it.
    if (fd_ < 0) return;
    sockaddr_storage storage{};
    socklen_t length;
    if (v6) {
      // Set in both directions so the row, not the system default, decides whether an IPv6
      // wildcard bind also claims the IPv4 port.
      int only = holder.v6_only ? 1 : 0;
      ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
      auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
      a->sin6_family = AF_INET6;
      a->sin6_port = htons(port);
      ::inet_pton(AF_INET6, holder.address, &a->sin6_addr);
      length = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&storage);
      a->sin_family = AF_INET;
      a->sin_port = htons(port);
      ::inet_pton(AF_INET, holder.address, &a->sin_addr);
      length = sizeof *a;
    }
    // Held only if bind succeeds and, for listening rows, listen succeeds as well; a backlog of 1
    // is enough since nothing connects.
    held_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&storage), length) == 0 &&
            (!holder.listening || ::listen(fd_, 1) == 0);
  }
  // Closing releases the port, so each parameterised case starts with 5000 unheld.
  ~HeldPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

TEST(Ports, FivethousandWhenNothingHoldsIt) {
  REQUIRE_PRIVATE_NETWORK();
  EXPECT_TRUE(is_port_free(5000));
  EXPECT_EQ(pick_port().value(), 5000);
}

class PortsHeld : public testing::TestWithParam<Holder> {};

// Whatever the row, 5000 must count as taken and pick_port must fall back to a nonzero port that
// is_port_free accepts.
TEST_P(PortsHeld, FivethousandTakenForOneProtocolOrFamilyGivesAnotherPort) {
  REQUIRE_PRIVATE_NETWORK();
  HeldPort held(GetParam(), 5000);
  ASSERT_TRUE(held.held()) << GetParam().name;
  EXPECT_FALSE(is_port_free(5000));
  std::uint16_t port = pick_port().value();
  EXPECT_NE(port, 5000);
  EXPECT_NE(port, 0);
  EXPECT_TRUE(is_port_free(port));
}

// The last argument names each generated case after its row's name field.
INSTANTIATE_TEST_SUITE_P(Table, PortsHeld,
                         testing::Values(Holder{Protocol::tcp, "::", false, true, "tcp_dual_stack_listener"},
                                         Holder{Protocol::tcp, "::", true, true, "tcp_ipv6_only_listener"},
                                         Holder{Protocol::tcp, "::1", true, true, "tcp_ipv6_loopback_listener"},
                                         Holder{Protocol::tcp, "0.0.0.0", false, true, "tcp_ipv4_listener"},
                                         Holder{Protocol::tcp, "127.0.0.1", false, true, "tcp_ipv4_loopback_listener"},
                                         Holder{Protocol::tcp, "127.0.0.1", false, false, "tcp_bound_not_listening"},
                                         Holder{Protocol::udp, "::", true, false, "udp_ipv6_only"},
                                         Holder{Protocol::udp, "::", false, false, "udp_dual_stack"},
                                         Holder{Protocol::udp, "0.0.0.0", false, false, "udp_ipv4"},
                                         Holder{Protocol::udp, "127.0.0.1", false, false, "udp_ipv4_loopback"}),
                         [](const testing::TestParamInfo<Holder>& row) { return std::string(row.param.name); });

// After a run whose server closed its connections, its port is held only by
// connections in TIME_WAIT; a new server can listen there, so it is free.
// (Not 5000: the closed connections would stay for a minute and spoil the
// other cases.)
TEST(Ports, PortHeldOnlyByClosedConnectionsIsFree) {
  REQUIRE_PRIVATE_NETWORK();
  constexpr std::uint16_t port = 5999;
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // Lets the listener bind even if earlier runs left this port in TIME_WAIT.
  int on = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The connection must be accepted so the server side has a socket of its own to close first.
  int served = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(served, 0);
  ::close(served);  // the server side closes first and so keeps TIME_WAIT
  char byte;
  // A read of 0 shows the server's close reached the client before the client closes too.
  ASSERT_EQ(::read(client, &byte, 1), 0);
  ::close(client);
  ::close(listener);

  // The fixture holds what it should: a plain bind is still refused.
  int plain = ::socket(AF_INET, SOCK_STREAM, 0);
  // A wildcard bind without SO_REUSEADDR conflicts with the TIME_WAIT entry; it must fail, or the
  // check below proves nothing.
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  EXPECT_NE(::bind(plain, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(plain);

  EXPECT_TRUE(is_port_free(port));
}

// Eight rounds: each port find_free_port returns must be nonzero and pass is_port_free.
TEST(Ports, FoundPortsAreFreeForAllFourBinds) {
  REQUIRE_PRIVATE_NETWORK();
  for (int i = 0; i < 8; ++i) {
    std::optional<std::uint16_t> port = find_free_port();
    ASSERT_TRUE(port.has_value());
    EXPECT_NE(*port, 0);
    EXPECT_TRUE(is_port_free(*port));
  }
}

// The system's ephemeral range is narrowed to one port, which something else
// holds for UDP; 5000 is held too.
class NarrowEphemeralRange {
 public:
  static constexpr const char* path = "/proc/sys/net/ipv4/ip_local_port_range";
  NarrowEphemeralRange() {
    std::ifstream in(path);
    // Keeps the current range line so the destructor can write it back unchanged.
    std::getline(in, saved_);
    // Equal bounds leave exactly one ephemeral port, 40000.
    std::ofstream(path) << "40000 40000\n";
  }
  ~NarrowEphemeralRange() { std::ofstream(path) << saved_ << "\n"; }

 private:
  std::string saved_;
};

// 5000 is held for TCP and 40000, the only ephemeral port, for UDP on dual stack. So
// find_free_port returns nullopt and pick_port fails with this message.
TEST(Ports, NoFreePortAtAllFails) {
  REQUIRE_PRIVATE_NETWORK();
  NarrowEphemeralRange narrow;
  HeldPort fivethousand(Holder{Protocol::tcp, "::", false, true, "tcp"}, 5000);
  HeldPort only_ephemeral(Holder{Protocol::udp, "::", false, false, "udp"}, 40000);
  ASSERT_TRUE(fivethousand.held() && only_ephemeral.held());
  EXPECT_EQ(find_free_port(), std::nullopt);
  Result<std::uint16_t> picked = pick_port();
  ASSERT_FALSE(picked);
  EXPECT_EQ(picked.error().message, "failed to find unused port");
}

}  // namespace
}  // namespace ulmix
