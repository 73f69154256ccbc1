/*
 * Checks that package_kind decides the package type from its leading bytes alone, returning
 * unknown for empty input, unlisted signatures and any input shorter than a full signature.
 */
#include "core/update/package_kind.h"

#include <gtest/gtest.h>

#include <vector>

namespace ulmix::update {
namespace {

TEST(PackageKind, TellsByTheFirstBytes) {
  // A four-byte marker followed by a local header still counts as zip, but cutting that header by
  // one byte makes it unknown.
  const std::pair<std::vector<std::uint8_t>, PackageKind> cases[] = {
      {{0x50, 0x4B, 0x03, 0x04}, PackageKind::zip_archive},
      {{0x50, 0x4B, 0x05, 0x06, 0, 0}, PackageKind::zip_archive},
      {{0x50, 0x4B, 0x07, 0x08}, PackageKind::zip_archive},
      {{0x50, 0x4B, 0x30, 0x30, 0x50, 0x4B, 0x03, 0x04}, PackageKind::zip_archive},
      {{0x50, 0x4B, 0x30, 0x30, 0x50, 0x4B, 0x03}, PackageKind::unknown},
      {{0x50, 0x4B, 0x03}, PackageKind::unknown},
      {{0x4D, 0x5A}, PackageKind::installer_executable},
      {{0x4D, 0x5A, 0x90, 0x00}, PackageKind::installer_executable},
      {{0x4D}, PackageKind::unknown},
      {{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}, PackageKind::windows_installer},
      {{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A}, PackageKind::unknown},
      {{0x7F, 'E', 'L', 'F'}, PackageKind::unknown},
      {{}, PackageKind::unknown},
  };
  for (const auto& [bytes, kind] : cases) EXPECT_EQ(package_kind(bytes), kind) << bytes.size();
}

}  // namespace
}  // namespace ulmix::update
