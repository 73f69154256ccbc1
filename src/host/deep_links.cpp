#include "host/deep_links.h"

namespace ulmix::host {

Result<void> setup_deep_links(const framework::AppHandle& /*app*/) { return {}; }

}  // namespace ulmix::host
