#pragma once
// The per-run secret that proves a command record comes from a document the
// host prepared. Drawn once, when the application builder is created; it is
// written only into the documents' start script, never to a log, a file or
// standard error, which is why it has no stream operator and no accessor
// besides the one that templates it into the script.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace ulmix {

class InvokeKey {
 public:
  static constexpr std::size_t byte_count = 16;

  // Fills the span with random bytes; false when the source fails.
  using RandomSource = std::function<bool(std::span<std::uint8_t>)>;

  // 16 bytes from the system's random source, Z85-encoded to 20 characters.
  // A failing source ends the process with "failed to generate invoke key".
  static InvokeKey draw(const RandomSource& source = system_random);

  static bool system_random(std::span<std::uint8_t> bytes);

  // Compared byte for byte, in a time that does not depend on where the
  // texts differ.
  bool matches(std::string_view received) const;

  // Only for templating the key into the documents' start script.
  const std::string& script_text() const { return text_; }

 private:
  explicit InvokeKey(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace ulmix
