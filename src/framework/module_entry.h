#pragma once
// A backend that lives in a module of its own beside the executable.

namespace ulmix::framework {

struct ModuleEntry {
  const char* file;     // the module's file name in the executable's folder
  const char* factory;  // the function it exports: `T* factory(int interface_version)`,
                        // null when the module was built for another version
  int interface_version;
};

}  // namespace ulmix::framework
