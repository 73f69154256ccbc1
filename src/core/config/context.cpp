/*
 * Assembles the Context from the compiled host settings, the parsed version, the stored icon and
 * the caller's asset table.
 */
#include "core/config/context.h"

#include "core/config/stored_icon.h"

namespace ulmix {

Result<Context> build_context(const AssetTable& assets) {
  Result<HostConfig> config = compiled_host_config();
  if (!config) return config.error();
  // The compiled version text must parse as a SemVer, or the context is not built.
  Result<SemVer> version = SemVer::parse(config->version);
  if (!version) return version.error();
  std::span<const std::uint8_t> picture = stored_icon();
  // The stored icon must be exactly icon_bytes long, 256 × 256 × 4 = 262144 bytes.
  if (picture.size() != icon_bytes) return Error{"the stored icon is not 256 x 256 RGBA"};

  Context context;
  context.config = std::move(config.value());
  context.package_info = {"Ulmix", std::move(version.value()), "you", "Ulmix Desktop App"};
  // Only a pointer to the table is kept, so `assets` must outlive the context.
  context.assets = &assets;
  // The window and tray icons are separate copies of the same stored pixels.
  context.window_icon.assign(picture.begin(), picture.end());
  context.tray_icon.assign(picture.begin(), picture.end());
  return context;
}

}  // namespace ulmix
