/*
 * Installs an update package: the package's first bytes choose its kind, and it is unpacked or
 * written into a fresh update folder. An installer executable is started directly. A Windows
 * Installer package first goes through the scheduled task when the request asks for it, and
 * otherwise through msiexec. Each parameter text is built whole and then split by the rules of the
 * program that reads it. Every path that starts an installer ends in finish, which either calls
 * the request's exit hook or ends the process.
 */
#include "core/update/install.h"

#include <cerrno>
#include <filesystem>

#include "core/update/installer_command.h"
#include "core/update/installer_start.h"
#include "core/update/os_error.h"
#include "core/update/package_kind.h"
#include "core/update/update_folder.h"
#include "core/update/zip_unpack.h"
#include "core/util/executable_path.h"
#include "core/util/process_end.h"

namespace ulmix::update {
namespace {

// One text covers both an unknown package kind and a ZIP archive with no installer found in it.
const Error invalid_format{"invalid updater binary format"};

// With a hook, the hook gets 0 and an empty Error goes back to the caller; without one,
// end_process(0) ends the process here.
Error finish(const InstallRequest& request) {
  if (request.exit_process) {
    request.exit_process(0);
    return Error{};
  }
  end_process(0);
}

// A ZIP archive is unpacked first and then searched; the two single-file kinds are written under a
// new name with the matching suffix.
Result<InstallerFile> place_package(std::span<const std::uint8_t> package, const UpdateFolder& folder) {
  switch (package_kind(package)) {
    case PackageKind::zip_archive: {
      Result<void> unpacked = unpack_zip(package, folder);
      if (!unpacked) return unpacked.error();
      Result<std::optional<InstallerFile>> found = find_installer(folder);
      if (!found) return found.error();
      // The archive unpacked cleanly, but no installer was found in it.
      if (!*found) return invalid_format;
      return std::move(**found);
    }
    case PackageKind::installer_executable: {
      // Mode 0700 lets the file be executed as a program; the .msi only needs 0600 because msiexec
      // reads it.
      Result<std::string> path = write_new_file(folder, ".tmp.exe", package, 0700);
      if (!path) return path.error();
      return InstallerFile{std::move(*path), InstallerKind::executable};
    }
    case PackageKind::windows_installer: {
      Result<std::string> path = write_new_file(folder, ".tmp.msi", package, 0600);
      if (!path) return path.error();
      return InstallerFile{std::move(*path), InstallerKind::windows_installer};
    }
    case PackageKind::unknown:
      break;
  }
  return invalid_format;
}

// The request's path wins; with neither path known the name is empty, and the task name becomes
// "Update  - Skip UAC".
std::string executable_file_name(const InstallRequest& request) {
  if (!request.executable_path.empty()) return std::filesystem::path(request.executable_path).filename().string();
  auto running = executable_path();
  return running ? running->filename().string() : std::string();
}

// The scheduled task installs the package from a fixed place in the temporary
// folder without asking for elevation. Gives true once the task has run; the
// package's path follows it when it was moved, so that the fallback to
// Windows Installer gets the file where it now is.
Result<bool> run_elevated_task(std::string& package_path, const InstallRequest& request) {
  std::string name = executable_file_name(request);
  std::string task = elevated_task_name(name);
  // A failed query (no such task, or no schtasks on PATH) gives false, so the package stays where
  // it is and msiexec is used.
  if (!run_schtasks({"/QUERY", "/TN", task})) return false;
  // For "velmo.exe" the package moves to the temporary folder as "velmo.msi", the fixed place the
  // task installs from.
  std::string moved = temporary_folder() + "/" +
                      std::filesystem::path(name).replace_extension("msi").filename().string();
  if (::rename(package_path.c_str(), moved.c_str()) != 0) return os_error(errno);
  // Updated before /RUN, so that a task that fails to run still leaves the msiexec fallback with
  // the file's current path.
  package_path = moved;
  return run_schtasks({"/RUN", "/TN", task});
}

}  // namespace

Error install_update(std::span<const std::uint8_t> package, const InstallRequest& request) {
  Result<UpdateFolder> folder = create_update_folder();
  if (!folder) return folder.error();
  Result<InstallerFile> installer = place_package(package, *folder);
  if (!installer) return installer.error();

  // The parameter text is split by the C runtime's rules, so each argument reaches the installer
  // as one argv entry.
  if (installer->kind == InstallerKind::executable) {
    Result<pid_t> started = start_installer(
        installer->path, split_windows_parameters(executable_parameters(request.install_mode, request.host_arguments,
                                                                        request.installer_args)));
    if (!started) return started.error();
    return finish(request);
  }

  if (request.with_elevated_task) {
    Result<bool> ran = run_elevated_task(installer->path, request);
    if (!ran) return ran.error();
    // When the task did not run, the code falls through to msiexec, with the package path as
    // run_elevated_task left it.
    if (*ran) return finish(request);
  }
  Result<std::string> msiexec = msiexec_path();
  if (!msiexec) return msiexec.error();
  // msiexec gets its parameters split by its own quoting rules, not by the C runtime's.
  Result<pid_t> started = start_installer(
      *msiexec, split_msiexec_parameters(windows_installer_parameters(installer->path, request.install_mode,
                                                                      request.host_arguments, request.installer_args)));
  if (!started) return started.error();
  return finish(request);
}

}  // namespace ulmix::update
