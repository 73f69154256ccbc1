#pragma once
// The folder an update package is written or unpacked into: a new folder
// ".tmp" and 6 random characters in the temporary folder, private to the user
// (0700). It is never removed.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/util/result.h"
#include "core/util/unique_fd.h"

namespace ulmix::update {

// TMPDIR when set and not empty, else /tmp.
std::string temporary_folder();

struct UpdateFolder {
  std::string path;
  UniqueFd fd;  // the folder itself, for the *at calls that write into it
};

Result<UpdateFolder> create_update_folder();

// A new file `name` in the folder holding `bytes`, given exactly `mode`;
// never replaces or follows anything already there. Gives the file's path.
Result<std::string> write_new_file(const UpdateFolder& folder, std::string_view name,
                                   std::span<const std::uint8_t> bytes, mode_t mode);

// Writes all of `bytes` to `fd`; false with errno set on failure.
bool write_all(int fd, std::span<const std::uint8_t> bytes);

}  // namespace ulmix::update
