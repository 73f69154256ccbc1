#pragma once
// A plug-in of the application: initialised in the order added, when run
// starts and before any window exists.

#include <optional>
#include <string>
#include <string_view>

#include "core/util/result.h"

namespace ulmix::framework {

class AppHandle;

class Plugin {
 public:
  virtual ~Plugin() = default;
  // The name a page's "plugin:<name>|<command>" addresses.
  virtual std::string_view name() const = 0;
  // An error makes run return that error.
  virtual Result<void> initialize(const AppHandle& app) = 0;
  // Body of the plug-in's document-start script, if it has one; the bridge
  // wraps it as "(function () { " + script + " })();".
  virtual std::optional<std::string> document_start_script() const { return std::nullopt; }
};

}  // namespace ulmix::framework
