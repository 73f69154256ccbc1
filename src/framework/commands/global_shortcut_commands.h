#pragma once
// The bridge's GlobalShortcut commands: keys grabbed for the whole desktop.
// A press is told to the window that registered the key through the event
// step, as the event "velmo://global-shortcut" whose payload is the
// shortcut's text as the page registered it.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

inline constexpr const char* global_shortcut_event = "velmo://global-shortcut";

void add_global_shortcut_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
