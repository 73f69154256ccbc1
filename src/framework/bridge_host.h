#pragma once
// The script bridge of the framework: the scripts every document gets, the
// receiving end that checks and answers what documents post, and page events.

#include <string>

#include "core/application_commands.h"
#include "core/module_dispatcher.h"
#include "framework/bridge.h"

namespace ulmix::framework {

// The factory the builder takes. `modules` says what each module command
// does; application commands come from the application command registry.
BridgeFactory script_bridge(ModuleTable modules);

}  // namespace ulmix::framework
