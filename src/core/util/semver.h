#pragma once
// Semantic versions (major.minor.patch, optional "-pre-release", optional
// "+build") and the order in which the update check compares them.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/result.h"

namespace ulmix {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers
  std::vector<std::string> build;

  // Numeric parts without leading zeros; identifiers of [0-9A-Za-z-], never
  // empty; numeric pre-release identifiers without leading zeros.
  static Result<SemVer> parse(std::string_view text);

  // "2.2.4", "2.3.0-rc.1+7".
  std::string to_string() const;

  // Major, minor and patch by value; a version with a pre-release below the
  // same version without one; identifiers left to right, numeric ones by value
  // and below alphanumeric ones, alphanumeric ones in ASCII order, a shorter
  // run of equal identifiers first; then the build part the same way, a
  // missing build part lowest. So 2.2.4 < 2.2.4+7 and 2.2.4-rc.1 < 2.2.4.
  // Equal versions may be written differently (2.2.4+01 and 2.2.4+1).
  friend std::weak_ordering operator<=>(const SemVer& a, const SemVer& b);
  friend bool operator==(const SemVer& a, const SemVer& b) { return (a <=> b) == 0; }
};

}  // namespace ulmix
