#pragma once

#include "core/result.h"
#include "framework/app.h"

namespace ulmix::host {

// The setup routine: starts the link listener, registers the `ulmix` scheme
// and navigates window `main` to the first argument. Filled in by the
// deep-link layer; its failures are fatal inside it, so it returns success.
Result<void> setup_deep_links(const framework::AppHandle& app);

}  // namespace ulmix::host
