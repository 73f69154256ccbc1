#pragma once
// The bridge's per-run secret, drawn when the application builder is made.
// The bridge encodes it (Z85) into each document's main script; it is never
// logged, stored or printed.

#include <array>
#include <cstdint>

#include "core/result.h"

namespace ulmix::framework {

using InvokeKey = std::array<std::uint8_t, 16>;

// 16 bytes from the system's random source; the error names the failure.
Result<InvokeKey> draw_invoke_key();

}  // namespace ulmix::framework
