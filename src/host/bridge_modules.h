#pragma once
// What the host's bridge module commands do.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::host {

ModuleTable bridge_modules(const framework::AppHandle& app);

}  // namespace ulmix::host
