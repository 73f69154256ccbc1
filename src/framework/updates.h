#pragma once
// Arming the update check at the end of run's start-up: one check on the
// worker pool, and a further one for every "velmo://update" event. Filled in
// by the updater; until then nothing is armed.

#include "framework/app.h"

namespace ulmix::framework {

void arm_update_checks(const AppHandle& app);

}  // namespace ulmix::framework
