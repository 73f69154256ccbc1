#pragma once
// Installs a verified update package: recognises its kind in memory, writes or
// unpacks it into a fresh update folder and starts its installer. On a started
// installer the process ends with exit code 0.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/config/host_config.h"
#include "core/util/result.h"

namespace ulmix::update {

struct InstallRequest {
  // The manifest's "with_elevated_task": try the scheduled task first for a
  // Windows Installer package.
  bool with_elevated_task = false;
  // The running host's own arguments (argv after the program path).
  std::vector<std::string> host_arguments;
  InstallMode install_mode = InstallMode::passive;
  // `updaterInstallerArgs`.
  std::vector<std::string> installer_args;
  // The running executable's path, for the scheduled task's name and the
  // package moved for it; empty: read from /proc/self/exe.
  std::string executable_path;
  // Called with 0 once the installer has been started (or the scheduled task
  // has run). The default ends the process at once without unwinding, from
  // the calling thread; tests pass their own to observe it. When it returns,
  // install_update returns an empty Error.
  std::function<void(int)> exit_process;
};

// Call only with a package that verify_update_signature accepted. Returns only
// when the installation fails, with the message that goes with "ERROR":
//   "invalid updater binary format"            unknown kind, or no installer
//                                              at the top of a ZIP archive
//   "Velmo API error: <archive reader's text>" a ZIP that cannot be unpacked
//                                              (including entries that would
//                                              leave the update folder, links
//                                              and oversized contents)
//   "<system's text> (os error N)"             the update folder cannot be
//                                              created or written, or the
//                                              installer cannot be started
// The update folder stays behind whatever happens.
Error install_update(std::span<const std::uint8_t> package, const InstallRequest& request);

}  // namespace ulmix::update
