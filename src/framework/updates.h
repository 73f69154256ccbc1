#pragma once
// Arming the update check at the end of run's start-up: one check on a
// thread of its own without waiting for it, and a further one for every
// "velmo://update" event, from any page or the host. Checks may overlap.

#include "framework/app.h"

namespace ulmix::framework {

void arm_update_checks(const AppHandle& app);

}  // namespace ulmix::framework
