#pragma once
// The bridge's Window module commands.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

void add_window_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
