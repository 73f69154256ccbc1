#pragma once
// The per-run secret that proves a command record comes from a document the
// host prepared: 16 random bytes, drawn when the application builder is
// created, Z85-encoded to 20 characters. It is written only into the
// documents' start script, never to a log, a file or standard error, which is
// why it has no stream operator and no accessor besides the one that
// templates it into the script.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/util/result.h"

namespace ulmix {

class InvokeKey {
 public:
  static constexpr std::size_t byte_count = 16;

  explicit InvokeKey(const std::array<std::uint8_t, byte_count>& bytes);

  // 16 bytes from the system's random source, or the error "the system's
  // random source failed".
  static Result<InvokeKey> draw();

  // Compared byte for byte, in a time that does not depend on where the
  // texts differ.
  bool matches(std::string_view received) const;

  // Only for templating the key into the documents' start script.
  const std::string& script_text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace ulmix
