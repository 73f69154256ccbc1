#pragma once
// The plug-in that serves the compiled-in asset table on the loopback port.

#include <cstdint>
#include <memory>

#include "framework/plugin.h"

namespace ulmix::framework {

// Named "localhost"; has no commands and no script. Initialising it starts
// the server thread, which the plug-in owns; a thread that cannot be started
// is fatal.
std::unique_ptr<Plugin> asset_server_plugin(std::uint16_t port);

}  // namespace ulmix::framework
