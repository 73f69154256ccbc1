#pragma once
// The bridge's Event module commands.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

void add_event_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
