#pragma once
// Loads the backends that live in modules in the running executable's own
// folder, so that a process loads their libraries only once it is the
// running instance: the desktop (ulmix-desktop.so: GTK and WebKit) and the
// network (ulmix-network.so: libcurl, libsodium and libzip).

#include <memory>

#include "core/util/result.h"
#include "framework/network.h"
#include "framework/platform.h"

namespace ulmix::framework {

Result<std::unique_ptr<Platform>> load_platform_module();
Result<std::unique_ptr<Network>> load_network_module();

}  // namespace ulmix::framework
