#include "framework/updates.h"

namespace ulmix::framework {

void arm_update_checks(const AppHandle& /*app*/) {}

}  // namespace ulmix::framework
