/*
 * Resolves the running executable by reading the /proc/self/exe link, with the system's message on
 * failure.
 */
#include "core/util/executable_path.h"

#include <system_error>

namespace ulmix {

Result<std::filesystem::path> executable_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return Error{error.message()};
  return path;
}

}  // namespace ulmix
