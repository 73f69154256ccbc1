#pragma once
// The application's picture as the build stored it in read-only data: the
// 256 x 256 RGBA pixels decoded from icons/icon.png by tools/icon.

#include <cstdint>
#include <span>

namespace ulmix {

std::span<const std::uint8_t> stored_icon();

}  // namespace ulmix
