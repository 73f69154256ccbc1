#pragma once
// What a downloaded update package is, told by its first bytes.

#include <cstdint>
#include <span>

namespace ulmix::update {

enum class PackageKind {
  zip_archive,          // PK\3\4, PK\5\6, PK\7\8, or the spanned-archive marker PK00PK\3\4
  installer_executable, // "MZ"
  windows_installer,    // a compound file (D0 CF 11 E0 A1 B1 1A E1)
  unknown,
};

PackageKind package_kind(std::span<const std::uint8_t> package);

}  // namespace ulmix::update
