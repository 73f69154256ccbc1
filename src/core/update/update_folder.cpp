#include "core/update/update_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "core/util/random_bytes.h"
#include "core/update/os_error.h"

namespace ulmix::update {
namespace {

constexpr std::string_view name_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int name_attempts = 16;

// ".tmp" and 6 characters drawn evenly from the alphabet.
bool random_folder_name(std::string& name) {
  name = ".tmp";
  while (name.size() < 10) {
    std::array<std::uint8_t, 16> bytes{};
    if (!fill_random(bytes)) return false;
    for (std::uint8_t byte : bytes) {
      // 248 is the largest multiple of 62 below 256: no character is favoured.
      if (byte < 248 && name.size() < 10) name += name_alphabet[byte % name_alphabet.size()];
    }
  }
  return true;
}

}  // namespace

std::string temporary_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

Result<UpdateFolder> create_update_folder() {
  std::string parent = temporary_folder();
  for (int attempt = 0; attempt < name_attempts; ++attempt) {
    std::string name;
    if (!random_folder_name(name)) return os_error(errno);
    std::string path = parent + "/" + name;
    if (::mkdir(path.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return os_error(errno);
    }
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return os_error(errno);
    return UpdateFolder{std::move(path), std::move(fd)};
  }
  return os_error(EEXIST);
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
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
