#include "core/config/stored_icon.h"

// The decoded icon, embedded by the build (config.cmake).
extern "C" const std::uint8_t ulmix_stored_icon_begin[];
extern "C" const std::uint8_t ulmix_stored_icon_end[];

namespace ulmix {

std::span<const std::uint8_t> stored_icon() { return {ulmix_stored_icon_begin, ulmix_stored_icon_end}; }

}  // namespace ulmix
