/*
 * Classifies a package by comparing its leading bytes with fixed prefixes. The ZIP forms are tried
 * first, then the executable form, then the compound file.
 */
#include "core/update/package_kind.h"

#include <algorithm>
#include <initializer_list>

namespace ulmix::update {
namespace {

// A package shorter than the prefix never matches, so an empty or truncated package ends as
// unknown.
bool starts_with(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

PackageKind package_kind(std::span<const std::uint8_t> package) {
  if (starts_with(package, {0x50, 0x4B, 0x03, 0x04}) || starts_with(package, {0x50, 0x4B, 0x05, 0x06}) ||
      starts_with(package, {0x50, 0x4B, 0x07, 0x08}) ||
      starts_with(package, {0x50, 0x4B, 0x30, 0x30, 0x50, 0x4B, 0x03, 0x04})) {
    return PackageKind::zip_archive;
  }
  if (starts_with(package, {0x4D, 0x5A})) return PackageKind::installer_executable;
  if (starts_with(package, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1})) {
    return PackageKind::windows_installer;
  }
  return PackageKind::unknown;
}

}  // namespace ulmix::update
