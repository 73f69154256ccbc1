#pragma once
// The script bridge of the framework: the scripts every document gets, the
// receiving end that checks and answers what documents post, and page events.

#include <functional>
#include <string>

#include "core/bridge/application_commands.h"
#include "core/bridge/module_dispatcher.h"
#include "framework/bridge.h"

namespace ulmix::framework {

// What each module command does, made once the application exists so that
// the commands can reach its windows, events and platform.
using ModuleTableFactory = std::function<ModuleTable(const AppHandle& app)>;

// The factory the builder takes. Application commands come from the
// application command registry.
BridgeFactory script_bridge(ModuleTableFactory modules);

}  // namespace ulmix::framework
