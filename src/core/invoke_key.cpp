/*
 * Draws the invoke key from a random source, encodes it as text, and compares received text
 * against it.
 */
#include "core/invoke_key.h"

#include <sys/random.h>

#include <array>
#include <cerrno>

#include "core/fatal.h"
#include "core/z85.h"

namespace ulmix {

bool InvokeKey::system_random(std::span<std::uint8_t> bytes) {
  std::size_t filled = 0;
  // getrandom may fill fewer bytes than asked, so it is called again for the rest; EINTR retries
  // and any other error gives false.
  while (filled < bytes.size()) {
    ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

InvokeKey InvokeKey::draw(const RandomSource& source) {
  std::array<std::uint8_t, byte_count> bytes{};
  if (!source(bytes)) fatal("failed to generate invoke key");
  auto text = z85_encode(bytes);
  return InvokeKey(std::move(*text));
}

bool InvokeKey::matches(std::string_view received) const {
  // Only a length mismatch ends early; texts of equal length have every character compared.
  if (received.size() != text_.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    difference |= static_cast<unsigned char>(text_[i] ^ received[i]);
  }
  return difference == 0;
}

}  // namespace ulmix
