/*
 * Unpacks a ZIP package held in memory into the update folder in two passes, then picks the
 * installer among the files at its top level. list_entries reads the whole listing and refuses the
 * archive on any bad entry before unpack_zip writes anything. unpack_zip then opens or creates
 * each entry's folders with open_folders and copies file contents with write_entry, all relative
 * to the folder's descriptor and without following links. find_installer lists the top level
 * afterwards and chooses by listed_before.
 */
#include "core/update/zip_unpack.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "core/update/os_error.h"
#include "core/util/ascii.h"
#include "core/util/path_text.h"

namespace ulmix::update {
namespace {

struct ArchiveCloser {
  // zip_discard closes the archive without writing anything back to it.
  void operator()(zip_t* archive) const { ::zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t* file) const { ::zip_fclose(file); }
};
using EntryFile = std::unique_ptr<zip_file_t, EntryCloser>;

// Failures of the archive itself carry this prefix; failures writing the folder come from os_error
// instead.
Error archive_error(std::string_view text) { return Error{"Velmo API error: " + std::string(text)}; }

Error entry_error(std::string_view name, std::string_view what) {
  return archive_error("archive entry \"" + std::string(name) + "\" " + std::string(what));
}

struct Entry {
  zip_uint64_t index = 0;
  std::string name;
  std::vector<std::string> parts;  // the path below the update folder
  bool directory = false;
  std::uint64_t size = 0;
  mode_t mode = 0;  // permission bits to give it
};

// Split at "/" and "\" for the check, so that a name made on Windows cannot
// climb out either; only "/" separates folders when writing.
bool climbs_out(std::string_view name) {
  if (name.starts_with('/') || name.starts_with('\\')) return true;
  // Any name whose second byte is ':' is refused, so "C:x" and also "a:b".
  if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
  std::size_t start = 0;
  // "<=" lets the last segment be checked too; "a/../b" and "a\..\b" both find "..", while "..."
  // does not count.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

std::vector<std::string> path_parts(std::string_view name) {
  std::vector<std::string> parts;
  // split drops empty parts and "." is dropped here, so "./a//b/" gives {"a", "b"}.
  for (std::string_view part : path_text::split(name)) {
    if (part != ".") parts.emplace_back(part);
  }
  return parts;
}

// Reads the listing and checks every entry; nothing is written yet.
Result<std::vector<Entry>> list_entries(zip_t* archive, const ZipLimits& limits) {
  zip_int64_t count = ::zip_get_num_entries(archive, 0);
  if (count < 0) return archive_error(::zip_strerror(archive));
  // The entry count is refused before any entry is looked at.
  if (static_cast<std::uint64_t>(count) > limits.max_entries) {
    return archive_error("archive holds more than " + std::to_string(limits.max_entries) + " entries");
  }
  std::vector<Entry> entries;
  std::set<std::string> seen;
  std::uint64_t total = 0;
  for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
    zip_stat_t stat;
    ::zip_stat_init(&stat);
    if (::zip_stat_index(archive, index, 0, &stat) != 0) return archive_error(::zip_strerror(archive));
    // The name and the size are both needed below, for the path and for the size limit.
    if (!(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
      return archive_error("archive entry " + std::to_string(index) + " has no name or size");
    }
    Entry entry;
    entry.index = index;
    entry.name = stat.name;
    entry.size = stat.size;
    if (climbs_out(entry.name)) return entry_error(entry.name, "would be written outside the update folder");
    entry.parts = path_parts(entry.name);
    // A trailing "/" marks a folder; Unix mode bits recorded in the archive can also mark one
    // below.
    entry.directory = entry.name.ends_with('/');

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (::zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
      return archive_error(::zip_strerror(archive));
    }
    // Unix archives keep the mode in the upper 16 bits: attributes 0x81ED0000 give 0100755, a
    // regular file with 0755. Other systems give 0, read as a file or folder with default bits.
    mode_t recorded = system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
    switch (recorded & S_IFMT) {
      case 0:
      case S_IFREG:
        break;
      case S_IFDIR:
        entry.directory = true;
        break;
      case S_IFLNK:
        return entry_error(entry.name, "is a symbolic link");
      default:
        return entry_error(entry.name, "is not a file or a folder");
    }
    // Setuid, setgid and sticky never survive; without recorded bits a file
    // is readable by all and a folder also searchable, as unzip gives them.
    mode_t permissions = recorded & 0777;
    // Example: no recorded bits give 0644 for a file and 0755 for a folder.
    if (permissions == 0) permissions = entry.directory ? 0755 : 0644;
    // Example: a folder recorded as 0500 gets 0700, so the entries below it can still be created.
    if (entry.directory) permissions |= 0700;  // so that its contents can be written
    entry.mode = permissions;

    if (entry.parts.empty()) {
      // "./" names the update folder itself; a non-folder entry whose parts are all "." or empty
      // is refused.
      if (entry.directory) continue;  // "./": the update folder itself
      return entry_error(entry.name, "has no file name");
    }
    std::string key;
    // The key is built from the cleaned parts, so "a/./b", "a//b" and "a/b" collide, as do a
    // folder "a/" and a file "a"; letter case still tells names apart.
    for (const std::string& part : entry.parts) key += "/" + part;
    if (!seen.insert(key).second) return entry_error(entry.name, "is in the archive twice");
    if (!entry.directory) {
      total += entry.size;
      // Folders add nothing to the total. The sizes are those in the listing, and write_entry
      // holds each file to its listed size.
      if (entry.size > limits.max_total_size || total > limits.max_total_size) {
        return archive_error("archive unpacks to more than " + std::to_string(limits.max_total_size) +
                             " bytes");
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Opens (creating when missing) each folder of `parts` below `root` without
// following links. Gives the innermost folder.
Result<UniqueFd> open_folders(int root, std::span<const std::string> parts) {
  // The root is duplicated so that `current` can be replaced on each step while the caller's
  // descriptor stays open.
  UniqueFd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
  if (!current) return os_error(errno);
  for (const std::string& part : parts) {
    // EEXIST is accepted because an earlier entry may have made the folder; if the name is a file
    // or a link, the openat below fails. A folder with no entry of its own keeps the mode this
    // mkdirat gives it.
    if (::mkdirat(current.get(), part.c_str(), 0700) != 0 && errno != EEXIST) return os_error(errno);
    UniqueFd next(::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next) return os_error(errno);
    current = std::move(next);
  }
  return current;
}

// Copies the entry, refusing any byte beyond the size its listing records.
Result<void> write_entry(zip_t* archive, const Entry& entry, int folder) {
  EntryFile source(::zip_fopen_index(archive, entry.index, 0));
  if (!source) return archive_error(::zip_strerror(archive));
  // The file starts at 0600 for writing; its recorded mode is set after the contents.
  UniqueFd target(::openat(folder, entry.parts.back().c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!target) return os_error(errno);
  std::vector<std::uint8_t> buffer(1 << 16);
  std::uint64_t written = 0;
  while (true) {
    zip_int64_t got = ::zip_fread(source.get(), buffer.data(), buffer.size());
    if (got < 0) return archive_error(::zip_file_strerror(source.get()));
    if (got == 0) break;
    written += static_cast<std::uint64_t>(got);
    // The check comes before the piece is written, so no file gets more bytes than its listed
    // size.
    if (written > entry.size) return entry_error(entry.name, "is larger than the archive records");
    if (!write_all(target.get(), std::span(buffer).first(static_cast<std::size_t>(got)))) {
      return os_error(errno);
    }
  }
  // fchmod sets the recorded bits exactly, whatever the umask.
  if (::fchmod(target.get(), entry.mode) != 0) return os_error(errno);
  return {};
}

std::optional<InstallerKind> installer_kind(std::string_view file_name) {
  std::size_t dot = file_name.rfind('.');
  // A leading dot is a hidden name with no extension, so ".exe" is not an installer; the match is
  // case-sensitive, so "SETUP.EXE" is not one either.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string_view extension = file_name.substr(dot + 1);
  if (extension == "exe") return InstallerKind::executable;
  if (extension == "msi") return InstallerKind::windows_installer;
  return std::nullopt;
}

// The order of a Windows folder listing: letters compared as their upper
// case, as NTFS keeps its names; names that differ only in letter case (which
// a Linux folder can hold) then by their bytes, so that the choice is the
// same every time.
bool listed_before(std::string_view a, std::string_view b) {
  auto upper_less = [](char x, char y) {
    return static_cast<unsigned char>(ascii_upper(x)) < static_cast<unsigned char>(ascii_upper(y));
  };
  // Comparing in upper case puts "abc" before "_x", because 'A' (0x41) is below '_' (0x5F). If
  // neither name comes first that way, "A.exe" comes before "a.exe" by its bytes.
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), upper_less)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), upper_less)) return false;
  return a < b;
}

}  // namespace

Result<void> unpack_zip(std::span<const std::uint8_t> archive_bytes, const UpdateFolder& folder,
                        const ZipLimits& limits) {
  zip_error_t error;
  ::zip_error_init(&error);
  // With freep 0, libzip reads archive_bytes in place, and those bytes outlive the archive within
  // this call.
  zip_source_t* source = ::zip_source_buffer_create(archive_bytes.data(), archive_bytes.size(), 0, &error);
  if (!source) {
    Error failure = archive_error(::zip_error_strerror(&error));
    ::zip_error_fini(&error);
    return failure;
  }
  // On failure the archive never took the source, so it is freed here; on success the archive owns
  // the source.
  Archive archive(::zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) {
    Error failure = archive_error(::zip_error_strerror(&error));
    ::zip_source_free(source);
    ::zip_error_fini(&error);
    return failure;
  }
  ::zip_error_fini(&error);

  Result<std::vector<Entry>> entries = list_entries(archive.get(), limits);
  if (!entries) return entries.error();
  for (const Entry& entry : *entries) {
    std::span<const std::string> parts(entry.parts);
    // A file's last part is its own name, and only the parts before it are folders; every part of
    // a folder entry is a folder.
    if (!entry.directory) parts = parts.first(parts.size() - 1);
    // Each entry opens its folders afresh from the update folder's descriptor.
    Result<UniqueFd> parent = open_folders(folder.fd.get(), parts);
    if (!parent) return parent.error();
    if (entry.directory) {
      // The folder's mode from list_entries, which always includes 0700.
      if (::fchmod(parent->get(), entry.mode) != 0) return os_error(errno);
      continue;
    }
    Result<void> written = write_entry(archive.get(), entry, parent->get());
    if (!written) return written.error();
  }
  return {};
}

Result<std::optional<InstallerFile>> find_installer(const UpdateFolder& folder) {
  // fdopendir takes over the descriptor and closedir closes it, so a new descriptor is opened
  // rather than handing over folder.fd.
  int listing_fd = ::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return os_error(errno);
  DIR* listing = ::fdopendir(listing_fd);
  if (!listing) {
    int error_number = errno;
    ::close(listing_fd);
    return os_error(error_number);
  }
  std::vector<std::string> names;
  // errno is cleared before each readdir so that the end of the listing (null with errno 0) can be
  // told apart from a read error.
  errno = 0;
  while (dirent* item = ::readdir(listing)) {
    std::string_view name = item->d_name;
    struct stat status;
    // AT_SYMLINK_NOFOLLOW leaves out links, and S_ISREG leaves out folders named like installers;
    // "." and ".." have no installer extension.
    if (installer_kind(name) && ::fstatat(folder.fd.get(), item->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode)) {
      names.emplace_back(name);
    }
    errno = 0;
  }
  int error_number = errno;
  ::closedir(listing);
  if (error_number != 0) return os_error(error_number);
  if (names.empty()) return std::optional<InstallerFile>{};
  std::string first = *std::min_element(names.begin(), names.end(), listed_before);
  return std::optional<InstallerFile>{InstallerFile{folder.path + "/" + first, *installer_kind(first)}};
}

}  // namespace ulmix::update
