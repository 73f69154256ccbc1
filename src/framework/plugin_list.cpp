/*
 * Hands the same application handle to each plug-in's initialize in list order, and succeeds only
 * once all have.
 */
#include "framework/plugin_list.h"

namespace ulmix::framework {

Result<void> PluginList::initialize(const AppHandle& app) const {
  for (const auto& plugin : plugins_) {
    if (auto started = plugin->initialize(app); !started) return started.error();
  }
  return {};
}

}  // namespace ulmix::framework
