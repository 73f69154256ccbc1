#include "core/util/random_bytes.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <string_view>

namespace ulmix {
namespace {

constexpr std::string_view name_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The largest multiple of the alphabet's size below 256: bytes from here up
// are drawn again, so that no character is favoured.
constexpr unsigned fair_byte_limit = 256 / name_alphabet.size() * name_alphabet.size();

}  // namespace

bool fill_random(std::span<std::uint8_t> bytes) {
  std::size_t filled = 0;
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

std::optional<std::string> random_name(std::size_t length) {
  std::string name;
  name.reserve(length);
  while (name.size() < length) {
    std::array<std::uint8_t, 16> bytes{};
    if (!fill_random(bytes)) return std::nullopt;
    for (std::uint8_t byte : bytes) {
      if (byte < fair_byte_limit && name.size() < length) name += name_alphabet[byte % name_alphabet.size()];
    }
  }
  return name;
}

}  // namespace ulmix
