#pragma once
// The bridge's Dialog commands that choose files: `openDialog` and
// `saveDialog`, shown modal to the window that sent them.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

void add_file_dialog_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
