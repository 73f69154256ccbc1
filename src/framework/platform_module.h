#pragma once
// Loads the desktop backend: the module ulmix-desktop.so from the running
// executable's own folder, so that GTK and WebKit are loaded only by a
// process that is going to show a window.

#include <filesystem>
#include <memory>

#include "core/util/result.h"
#include "framework/platform.h"

namespace ulmix::framework {

Result<std::unique_ptr<Platform>> load_platform_module();
// The same from an explicit file (tests).
Result<std::unique_ptr<Platform>> load_platform_module(const std::filesystem::path& file);

}  // namespace ulmix::framework
