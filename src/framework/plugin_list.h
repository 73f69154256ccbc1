#pragma once
// The application's plug-ins, in the order added; fixed once run has
// started.

#include <memory>
#include <vector>

#include "core/util/result.h"
#include "framework/plugin.h"

namespace ulmix::framework {

class PluginList {
 public:
  void set(std::vector<std::unique_ptr<Plugin>> plugins) { plugins_ = std::move(plugins); }
  const std::vector<std::unique_ptr<Plugin>>& all() const { return plugins_; }
  // Each in turn; the first error stops the rest.
  Result<void> initialize(const AppHandle& app) const;

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace ulmix::framework
