/*
 * Builds the host's compiled-in configuration and the Context it starts from. build_context parses
 * the version text, derives the update endpoint and the HTTP scope root from the build's update
 * host, and checks the stored icon's size; the first of these that fails returns its error and no
 * Context is made. Only then does compiled_config fill the configuration from the two parsed URLs,
 * so it cannot fail itself.
 */
#include "core/host_config.h"

#include <string_view>

#include "core/build_settings.h"
#include "core/stored_icon.h"

namespace ulmix {
namespace {

constexpr std::string_view version_text = "2.2.4";

// Takes the URLs already parsed, so every field here is a fixed value; distribution and
// development point at the same page path.
HostConfig compiled_config(Url http_scope_root, Url update_endpoint) {
  HostConfig config;
  config.product_name = "Ulmix";
  config.version = std::string(version_text);
  config.app_identifier = "Ulmix";
  config.windows = {main_window_settings()};
  config.distribution_location = PagePath{"../src"};
  config.development_location = PagePath{"../src"};
  config.http_scope = {std::move(http_scope_root)};
  config.updater_active = true;
  config.updater_dialog = true;
  config.updater_endpoints = {std::move(update_endpoint)};
  config.updater_public_key = std::string(build_settings::updater_public_key);
  config.updater_install_mode = InstallMode::passive;
  config.tray_icon_path = "icons/icon.ico";
  config.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                       "icons/icon.ico"};
  return config;
}

}  // namespace

UpdatePlatform update_platform() {
  return {std::string(build_settings::update_target), std::string(build_settings::update_arch)};
}

Result<Context> build_context(const AssetTable& assets) {
  // Parsed from the same text that compiled_config stores as config.version, so the package info
  // and the configuration cannot disagree.
  Result<SemVer> version = SemVer::parse(version_text);
  if (!version) return version.error();
  const std::string host(build_settings::update_host);
  Result<Url> update_endpoint = Url::parse("https://" + host + "/releases/latest.json");
  if (!update_endpoint) return update_endpoint.error();
  Result<Url> http_scope_root = Url::parse("https://" + host + "/");
  if (!http_scope_root) return http_scope_root.error();

  std::span<const std::uint8_t> picture = stored_icon();
  // Checked before either copy is made, so the window and tray icons are always the full stored
  // picture.
  if (picture.size() != icon_bytes) return Error{"the stored icon is not 256 x 256 RGBA"};

  Context context;
  context.config = compiled_config(std::move(http_scope_root.value()), std::move(update_endpoint.value()));
  context.package_info = {"Ulmix", std::move(version.value()), "you", "Ulmix Desktop App"};
  // Only the address is kept: the caller's table must outlive the Context.
  context.assets = &assets;
  context.window_icon.assign(picture.begin(), picture.end());
  context.tray_icon.assign(picture.begin(), picture.end());
  return context;
}

}  // namespace ulmix
