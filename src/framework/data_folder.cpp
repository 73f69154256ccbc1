#include "framework/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/util/system_error.h"
#include "core/util/xdg_base_folders.h"

namespace ulmix::framework {

std::optional<std::filesystem::path> web_view_data_folder(std::string_view app_identifier) {
  auto base = user_data_folder(process_environment());
  if (!base) return std::nullopt;
  return std::filesystem::path(*base) / std::string(app_identifier);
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
