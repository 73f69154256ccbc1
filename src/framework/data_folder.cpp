#include "framework/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/util/system_error.h"

namespace ulmix::framework {
namespace {

std::optional<std::filesystem::path> absolute_from_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  std::filesystem::path path(value);
  // The base-directory rules ignore relative values.
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> web_view_data_folder(std::string_view app_identifier) {
  std::optional<std::filesystem::path> base = absolute_from_env("XDG_DATA_HOME");
  if (!base) {
    auto home = absolute_from_env("HOME");
    if (!home) return std::nullopt;
    base = *home / ".local" / "share";
  }
  return *base / std::string(app_identifier);
}

Result<void> create_data_folder(const std::filesystem::path& folder) {
  auto failure = [&](const std::string& reason) {
    return Error{"cannot create the web view's data folder " + folder.string() + ": " + reason};
  };
  std::error_code error;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
  if (error) return failure(error.message());
  // Made private at once, so that no file is ever created in it while other
  // users could read it.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return failure(system_error_text(errno));
  if (!std::filesystem::is_directory(folder, error)) return failure("not a directory");
  // An older folder may have been made readable to everyone: the cookies and
  // the pages' storage in it are the user's alone.
  if (::chmod(folder.c_str(), 0700) != 0) {
    return Error{"cannot make the web view's data folder " + folder.string() +
                 " private: " + system_error_text(errno)};
  }
  return {};
}

}  // namespace ulmix::framework
