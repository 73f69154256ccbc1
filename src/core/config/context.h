#pragma once
// The compiled-in context: the settings, the package information, the asset
// table and the two icon buffers, created once and moved into the run.
// The table is only named here: it belongs to the assets library, which
// sits above this one and fills it in (create_context).

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/config/host_config.h"
#include "core/util/semver.h"

namespace ulmix {

class AssetTable;

struct PackageInfo {
  std::string app_name;
  SemVer app_version;
  std::string app_authors;
  std::string app_description;
};

// 256 x 256 pixels, 4 bytes each (red, green, blue, alpha), rows top down.
inline constexpr std::size_t icon_side = 256;
inline constexpr std::size_t icon_bytes = icon_side * icon_side * 4;
using IconPixels = std::vector<std::uint8_t>;

struct Context {
  HostConfig config;
  PackageInfo package_info;
  const AssetTable* assets = nullptr;
  IconPixels window_icon;
  IconPixels tray_icon;
  std::map<std::string, ShellProgram> shell_commands;
  std::optional<std::string> shell_open_pattern;

  // The one change ever made: the pages' location becomes the base URL.
  void set_distribution_location(Url base_url) { config.distribution_location = std::move(base_url); }
};

// The context of this build over `assets`; an error only when a compiled-in
// text does not parse.
Result<Context> build_context(const AssetTable& assets);

// The context over the asset table linked into the executable; an error when
// a compiled-in value does not parse. Defined by the assets library.
Result<Context> create_context();

}  // namespace ulmix
