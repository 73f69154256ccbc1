#include "core/http/ports.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "core/util/unique_fd.h"

namespace ulmix {
namespace {

constexpr int free_port_tries = 64;

sockaddr_storage unspecified_address(int family, std::uint16_t port) {
  sockaddr_storage storage{};
  if (family == AF_INET6) {
    auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
    address->sin6_family = AF_INET6;
    address->sin6_addr = in6addr_any;  // flow information and scope 0
    address->sin6_port = htons(port);
  } else {
    auto* address = reinterpret_cast<sockaddr_in*>(&storage);
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = htonl(INADDR_ANY);
    address->sin_port = htons(port);
  }
  return storage;
}

socklen_t address_length(int family) {
  return family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// Binds a socket of this kind to the unspecified address and `port` (0: any),
// reads its local address back and closes it; the bound port, or none.
std::optional<std::uint16_t> bind_and_read_back(int family, int type, std::uint16_t port) {
  UniqueFd socket(::socket(family, type | SOCK_CLOEXEC, 0));
  if (!socket) return std::nullopt;
  if (type == SOCK_STREAM) {
    // A TCP port held only by connections of an earlier run that are still
    // in TIME_WAIT is free for a listening server, which sets this too.
    int on = 1;
    if (::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return std::nullopt;
  }
  sockaddr_storage address = unspecified_address(family, port);
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), address_length(family)) != 0) {
    return std::nullopt;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) return std::nullopt;
  if (bound.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port);
  if (bound.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
  return std::nullopt;
}

}  // namespace

bool is_port_free(std::uint16_t port) {
  return bind_and_read_back(AF_INET6, SOCK_STREAM, port) && bind_and_read_back(AF_INET, SOCK_STREAM, port) &&
         bind_and_read_back(AF_INET6, SOCK_DGRAM, port) && bind_and_read_back(AF_INET, SOCK_DGRAM, port);
}

std::optional<std::uint16_t> find_free_port() {
  // The system hands out an unused ephemeral TCP port; it is kept when the
  // other three binds take it as well.
  for (int attempt = 0; attempt < free_port_tries; ++attempt) {
    std::optional<std::uint16_t> candidate = bind_and_read_back(AF_INET6, SOCK_STREAM, 0);
    if (!candidate) candidate = bind_and_read_back(AF_INET, SOCK_STREAM, 0);
    if (candidate && *candidate != 0 && is_port_free(*candidate)) return candidate;
  }
  return std::nullopt;
}

Result<std::uint16_t> pick_port() {
  if (is_port_free(preferred_port)) return preferred_port;
  if (std::optional<std::uint16_t> port = find_free_port()) return *port;
  return Error{"failed to find unused port"};
}

}  // namespace ulmix
