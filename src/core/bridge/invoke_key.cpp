/*
 * Keeps only the Z85 text of the drawn bytes and checks received texts against it.
 */
#include "core/bridge/invoke_key.h"

#include "core/util/random_bytes.h"
#include "core/util/z85.h"

namespace ulmix {

InvokeKey::InvokeKey(const std::array<std::uint8_t, byte_count>& bytes)
    : text_(*z85_encode(bytes)) {}

Result<InvokeKey> InvokeKey::draw() {
  std::array<std::uint8_t, byte_count> bytes{};
  if (!fill_random(bytes)) return Error{"the system's random source failed"};
  return InvokeKey(bytes);
}

bool InvokeKey::matches(std::string_view received) const {
  if (received.size() != text_.size()) return false;
  unsigned char difference = 0;
  // Differences are ORed together with no early exit, so the loop's time depends only on the
  // length.
  for (std::size_t i = 0; i < text_.size(); ++i) {
    difference |= static_cast<unsigned char>(text_[i] ^ received[i]);
  }
  return difference == 0;
}

}  // namespace ulmix
