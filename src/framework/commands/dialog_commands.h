#pragma once
// The bridge's Dialog module commands.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

void add_dialog_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
