#include "host/bridge_modules.h"

namespace ulmix::host {

ModuleTable bridge_modules(const framework::AppHandle& /*app*/) {
  ModuleTable table;
  add_constant_commands(table);
  return table;
}

}  // namespace ulmix::host
