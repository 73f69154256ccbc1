/*
 * Returns the settings fixed by the build, using build_settings for the update host, target, arch
 * and public key. compiled_host_config parses both URLs it builds and returns that parse error
 * when one fails, before filling in the remaining fixed values.
 */
#include "core/config/host_config.h"

#include "core/config/build_settings.h"
#include "core/config/version.h"

namespace ulmix {

UpdatePlatform update_platform() {
  return {std::string(build_settings::update_target), std::string(build_settings::update_arch)};
}

Result<HostConfig> compiled_host_config() {
  const std::string host(build_settings::update_host);
  // The update endpoint is the build's host followed by "/releases/latest.json", always over
  // https.
  const std::string update_endpoint = "https://" + host + "/releases/latest.json";
  // This parse only validates the endpoint; it is stored as text in updater_endpoints.
  if (Result<Url> parsed = Url::parse(update_endpoint); !parsed) return parsed.error();
  // The root of the same host becomes the only http_scope entry.
  Result<Url> http_scope_root = Url::parse("https://" + host + "/");
  if (!http_scope_root) return http_scope_root.error();

  HostConfig config;
  config.product_name = "Ulmix";
  config.version = std::string(version_text);
  config.app_identifier = "Ulmix";
  // The build has a single window, configured with main_window_settings.
  config.windows = {main_window_settings()};
  // A relative path that Context::set_distribution_location replaces with the base URL before the
  // run.
  config.distribution_location = PagePath{"../src"};
  config.http_scope = {std::move(http_scope_root.value())};
  config.updater_active = true;
  config.updater_dialog = true;
  config.updater_endpoints = {update_endpoint};
  config.updater_public_key = std::string(build_settings::updater_public_key);
  // Passive is also the member's default value; it is set here explicitly.
  config.updater_install_mode = InstallMode::passive;
  config.tray_icon_path = "icons/icon.ico";
  config.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                       "icons/icon.ico"};
  return config;
}

}  // namespace ulmix
