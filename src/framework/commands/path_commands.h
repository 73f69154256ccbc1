#pragma once
// The bridge's Path commands: path arithmetic, and the user's and the
// application's folders.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

void add_path_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
