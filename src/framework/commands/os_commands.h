#pragma once
// The bridge's Os commands: what the system is.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

void add_os_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
