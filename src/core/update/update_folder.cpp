/*
 * Creates a fresh private folder under the temporary folder and writes new files into it through a
 * descriptor held open on that folder. create_update_folder picks a random name, makes it with
 * mkdir at 0700 and opens it without following links; write_new_file then creates each file
 * relative to that descriptor with openat, so the path string is only used to report where the
 * file is. write_all is the full-buffer write loop that the unpacker uses too.
 */
#include "core/update/update_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "core/util/random_bytes.h"
#include "core/update/os_error.h"

namespace ulmix::update {
namespace {

constexpr int name_attempts = 16;
constexpr std::size_t name_random_characters = 6;

}  // namespace

std::string temporary_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

Result<UpdateFolder> create_update_folder() {
  std::string parent = temporary_folder();
  for (int attempt = 0; attempt < name_attempts; ++attempt) {
    std::optional<std::string> name = random_name(name_random_characters);
    if (!name) return os_error(errno);
    std::string path = parent + "/.tmp" + *name;
    if (::mkdir(path.c_str(), 0700) != 0) {
      // Only a name collision tries another name; any other mkdir failure ends the call.
      if (errno == EEXIST) continue;
      return os_error(errno);
    }
    // O_NOFOLLOW and O_DIRECTORY make the open fail if the name no longer refers to a real folder
    // when it is opened.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return os_error(errno);
    return UpdateFolder{std::move(path), std::move(fd)};
  }
  // All 16 random names were already taken.
  return os_error(EEXIST);
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write only advances the span, and the loop writes the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

Result<std::string> write_new_file(const UpdateFolder& folder, std::string_view name,
                                   std::span<const std::uint8_t> bytes, mode_t mode) {
  std::string file_name(name);
  UniqueFd fd(::openat(folder.fd.get(), file_name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return os_error(errno);
  if (!write_all(fd.get(), bytes) || ::fchmod(fd.get(), mode) != 0) return os_error(errno);
  return folder.path + "/" + file_name;
}

}  // namespace ulmix::update
