#pragma once
// The bridge's Fs commands: every path is checked against the file scope.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

void add_fs_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
