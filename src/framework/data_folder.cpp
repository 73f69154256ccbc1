#include "framework/data_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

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
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    return Error{"cannot create the web view's data folder " + folder.string() + ": " +
                 error.message()};
  }
  if (!std::filesystem::is_directory(folder, error)) {
    return Error{"cannot create the web view's data folder " + folder.string() +
                 ": not a directory"};
  }
  return {};
}

}  // namespace ulmix::framework
