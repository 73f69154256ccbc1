/*
 * Fills the key from getrandom, looping because a call may return fewer bytes than asked.
 */
#include "framework/invoke_key.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace ulmix::framework {

Result<InvokeKey> draw_invoke_key() {
  InvokeKey key{};
  std::size_t filled = 0;
  while (filled < key.size()) {
    ssize_t got = ::getrandom(key.data() + filled, key.size() - filled, 0);
    if (got < 0) {
      // Interrupted by a signal: try again.
      if (errno == EINTR) continue;
      return Error{std::strerror(errno)};
    }
    filled += static_cast<std::size_t>(got);
  }
  return key;
}

}  // namespace ulmix::framework
