#pragma once
// Keys grabbed for the whole X11 desktop (keybinder). A Wayland session
// offers no such grab.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/util/result.h"

namespace ulmix::platform {

class KeyGrabs {
 public:
  KeyGrabs() = default;
  KeyGrabs(const KeyGrabs&) = delete;
  KeyGrabs& operator=(const KeyGrabs&) = delete;
  // Grabs end with the display connection, so nothing is released here.

  Result<void> grab(const std::string& accelerator, std::function<void()> on_pressed);
  void release(const std::string& accelerator);

 private:
  bool initialised_ = false;
  // The callbacks keybinder holds pointers to, by accelerator.
  std::map<std::string, std::unique_ptr<std::function<void()>>> grabbed_;
};

}  // namespace ulmix::platform
