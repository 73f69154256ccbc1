#pragma once
// The loopback port of the asset server: 5000 when nothing holds it, else
// another one that is free for TCP and UDP on both address families.

#include <cstdint>
#include <optional>

#include "core/util/result.h"

namespace ulmix {

inline constexpr std::uint16_t preferred_port = 5000;

// True only when the port can be bound, in this order, for TCP on "::", TCP
// on 0.0.0.0, UDP on "::" and UDP on 0.0.0.0; each socket is closed again, so
// the answer holds only at the moment of the test.
bool is_port_free(std::uint16_t port);

// A port for which is_port_free held when it was returned, or none after a
// bounded number of tries.
std::optional<std::uint16_t> find_free_port();

// 5000 if free, else find_free_port(); with no port at all the error
// "failed to find unused port".
Result<std::uint16_t> pick_port();

}  // namespace ulmix
