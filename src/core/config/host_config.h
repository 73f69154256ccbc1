#pragma once
// Every setting of the host, fixed when the executable is built.

#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "core/config/location.h"
#include "core/util/url.h"
#include "core/config/window_settings.h"

namespace ulmix {

// How an update installer is started (its switches follow from the mode).
enum class InstallMode { basic_ui, quiet, passive };

// A program that the bridge may start by name, with the arguments it allows.
struct ShellProgram {
  std::string program;
  std::vector<std::string> arguments;
};

struct HostConfig {
  // Identity.
  std::string product_name;
  std::string version;
  std::string app_identifier;  // also the name of the web view's data folder

  std::vector<WindowSettings> windows;

  // Page locations. The host replaces `distribution_location` with its base
  // URL before the run.
  Location distribution_location;

  // Values the context holds that the host does not read: its behaviour is
  // built to match them (only the core script injected, no content security
  // policy, no remote site on the bridge, "https" local-file addresses, no
  // path in the file or asset scopes), so changing one here changes nothing.
  bool inject_global_api = false;
  std::optional<std::string> content_security_policy;
  std::vector<std::string> remote_bridge_domains;
  bool plain_http_asset_scheme = false;
  std::vector<std::string> file_scope;
  std::vector<std::string> asset_scope;

  // Security.
  bool freeze_object_prototype = false;

  // Bridge scopes.
  std::vector<Url> http_scope;

  // Updater.
  bool updater_active = false;
  bool updater_dialog = false;
  // Address texts as configured, each a URL once its placeholders
  // ("{{current_version}}", "{{target}}", "{{arch}}") are replaced.
  std::vector<std::string> updater_endpoints;
  std::string updater_public_key;  // Base64 of a minisign public-key file
  InstallMode updater_install_mode = InstallMode::passive;
  std::vector<std::string> updater_installer_args;

  // Held by the context, not read by the running host: the build took the
  // tray icon's pixels from `tray_icon_path` and reads `icon_files` when
  // installers are made; `tray_title` none means no text beside the icon.
  std::string tray_icon_path;
  std::optional<std::string> tray_title;
  std::vector<std::string> icon_files;
};

// Values fixed by the build for the update check.
struct UpdatePlatform {
  std::string target;  // "linux"
  std::string arch;    // the machine, "x86_64"
  std::string key() const { return target + "-" + arch; }
};
UpdatePlatform update_platform();
inline constexpr std::string_view updater_user_agent = "velmo/updater";

// The settings of this build; an error only when a compiled-in URL does not
// parse.
Result<HostConfig> compiled_host_config();

}  // namespace ulmix
