#include "host/instance_check.h"

namespace ulmix::host {

void check_running_instance(std::string_view /*identifier*/) {}

}  // namespace ulmix::host
