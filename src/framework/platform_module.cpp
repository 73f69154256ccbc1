/*
 * Opens the desktop backend as a shared library, looks up its factory symbol and asks the factory
 * for a Platform of the expected interface version. Each step that fails becomes an Error naming
 * the module and the cause.
 */
#include "framework/platform_module.h"

#include <dlfcn.h>

#include <string>

#include "core/util/executable_path.h"

namespace ulmix::framework {

Result<std::unique_ptr<Platform>> load_platform_module(const std::filesystem::path& file) {
  // Kept loaded for the life of the process: the platform's code lives there.
  void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return Error{std::string("cannot load the desktop module: ") + ::dlerror()};
  auto factory = reinterpret_cast<PlatformFactory>(::dlsym(module, platform_factory_name));
  if (!factory) {
    return Error{"the desktop module " + file.string() + " has no " + platform_factory_name};
  }
  // A null Platform from the factory is reported as a version mismatch.
  Platform* platform = factory(platform_interface_version);
  if (!platform) {
    return Error{"the desktop module " + file.string() +
                 " was built for another version of the platform interface"};
  }
  return std::unique_ptr<Platform>(platform);
}

Result<std::unique_ptr<Platform>> load_platform_module() {
  auto executable = executable_path();
  if (!executable) return Error{"cannot find the running executable: " + executable.error().message};
  // The module is looked for beside the executable, under its fixed name, whatever the current
  // directory is.
  return load_platform_module(executable->parent_path() / platform_module_name);
}

}  // namespace ulmix::framework
