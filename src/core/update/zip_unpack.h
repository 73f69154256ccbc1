#pragma once
// Unpacking a ZIP update package into the update folder. Every entry is
// checked before anything is written: an archive with an entry that would
// land outside the folder (an absolute name, a ".." part), a symbolic link or
// another special file, a name given twice, or more content than the limits
// allow is refused whole. Files keep the permission bits the archive records,
// without setuid, setgid or sticky.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/util/result.h"
#include "core/update/update_folder.h"

namespace ulmix::update {

struct ZipLimits {
  std::uint64_t max_total_size = std::uint64_t{1} << 30;  // bytes, all entries together
  std::uint64_t max_entries = 65536;
};

// Errors of the archive itself (unreadable, refused by the checks above) are
// "Velmo API error: " and the reader's text; failures to write the folder are
// the system's text with its error number.
Result<void> unpack_zip(std::span<const std::uint8_t> archive, const UpdateFolder& folder,
                        const ZipLimits& limits = {});

enum class InstallerKind { executable, windows_installer };

struct InstallerFile {
  std::string path;
  InstallerKind kind;
};

// The first regular file at the folder's top level, in the order of a
// Windows folder listing (names without regard to letter case), whose
// extension is exactly "exe" or "msi"; nothing below the top level is looked at.
Result<std::optional<InstallerFile>> find_installer(const UpdateFolder& folder);

}  // namespace ulmix::update
