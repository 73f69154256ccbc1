#pragma once
// What the host's bridge module commands do.

#include "core/module_dispatcher.h"

namespace ulmix::host {

ModuleTable bridge_modules();

}  // namespace ulmix::host
