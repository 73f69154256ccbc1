/*
 * Loads the backend once under std::call_once; without a loader the preset error stays.
 */
#include "framework/network_module.h"

namespace ulmix::framework {

Result<Network*> NetworkModule::get() {
  std::call_once(loaded_, [this] {
    if (loader_) network_ = loader_();
  });
  if (!network_) return network_.error();
  return network_->get();
}

}  // namespace ulmix::framework
