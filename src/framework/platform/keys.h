#pragma once
// Keys grabbed for the whole desktop (global shortcuts).
// One area of the platform interface (framework/platform.h, whose rules
// hold here too).

#include <functional>
#include <string>

#include "core/util/result.h"

namespace ulmix::framework {

class KeyPlatform {
 public:
  // Grabs the key of `accelerator` ("<Control><Shift>k") for the whole
  // desktop; `on_pressed` runs at every press. Fails, naming the operation,
  // where the session offers no key grab (Wayland) or refuses this one.
  virtual Result<void> grab_key(const std::string& accelerator, std::function<void()> on_pressed) = 0;
  virtual void release_key(const std::string& accelerator) = 0;

 protected:
  ~KeyPlatform() = default;
};

}  // namespace ulmix::framework
