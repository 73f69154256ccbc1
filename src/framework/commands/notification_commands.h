#pragma once
// The bridge's Notification module commands.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

void add_notification_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
