#include "framework/modules.h"

#include <dlfcn.h>

#include <string>

#include "core/util/executable_path.h"

namespace ulmix::framework {
namespace {

// The object the module's factory makes for this interface version. The
// module stays loaded for the life of the process: the object's code lives
// there.
template <typename Interface>
Result<std::unique_ptr<Interface>> load_module(const ModuleEntry& entry) {
  auto executable = executable_path();
  if (!executable) return Error{"cannot find the running executable: " + executable.error().message};
  const std::string file = (executable->parent_path() / entry.file).string();
  void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return Error{std::string("cannot load the module ") + entry.file + ": " + ::dlerror()};
  using Factory = Interface* (*)(int);
  auto factory = reinterpret_cast<Factory>(::dlsym(module, entry.factory));
  if (!factory) return Error{"the module " + file + " has no " + entry.factory};
  Interface* made = factory(entry.interface_version);
  if (!made) return Error{"the module " + file + " was built for another version of its interface"};
  return std::unique_ptr<Interface>(made);
}

}  // namespace

Result<std::unique_ptr<Platform>> load_platform_module() {
  return load_module<Platform>(platform_module);
}

Result<std::unique_ptr<Network>> load_network_module() {
  return load_module<Network>(network_module);
}

}  // namespace ulmix::framework
