#pragma once
// The bridge's Clipboard commands: text on the desktop's clipboard.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

void add_clipboard_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
