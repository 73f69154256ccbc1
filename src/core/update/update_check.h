#pragma once
// One update check from the manifest request to the installer start, with
// its outside parts (requests, the Yes/No box, page events, signature check,
// installation) handed in, so that each step can be driven on its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/host_config.h"
#include "core/util/result.h"
#include "core/util/semver.h"
#include "core/update/install.h"
#include "core/update/update_http.h"
#include "core/update/update_offer.h"

namespace ulmix::update {

struct UpdateCheckSettings {
  std::string app_name;
  SemVer app_version;
  // Absent: the check stops without a word; empty: it ends with "ERROR".
  // Texts as configured: their placeholders are replaced before each is
  // read as an address.
  std::optional<std::vector<std::string>> endpoints;
  std::string public_key;  // Base64 of a minisign public-key file
  UpdatePlatform platform;
  InstallMode install_mode = InstallMode::passive;
  std::vector<std::string> installer_args;
  std::vector<std::string> host_arguments;  // the running host's argv after its path
};

struct UpdateCheckParts {
  UpdateHttp* http = nullptr;
  // The Yes/No box: true for Yes. Its text is cut to what a person reads.
  std::function<bool(const std::string& title, const std::string& text)> ask;
  std::function<void(std::string_view event, const nlohmann::ordered_json& payload)> emit;
  std::function<Result<void>(std::string_view public_key, std::string_view signature,
                             std::span<const std::uint8_t> package)>
      verify;
  // Returns only on failure (an empty message: nothing to report).
  std::function<Error(std::span<const std::uint8_t> package, const InstallRequest& request)> install;
};

// `endpoint` with every "{{current_version}}", then "{{target}}", then
// "{{arch}}" replaced.
std::string expand_endpoint(std::string_view endpoint, std::string_view current_version,
                            const UpdatePlatform& platform);

// The manifest loop and the offer: nothing when the host answered 204, else
// the offer (newer or not), or the failure text of "ERROR". An endpoint that
// is no address once its placeholders are replaced gets no reply.
Result<std::optional<UpdateOffer>> find_update(const UpdateCheckSettings& settings, UpdateHttp& http);

// The whole check; reports through `parts.emit` only.
void run_update_check(const UpdateCheckSettings& settings, const UpdateCheckParts& parts);

}  // namespace ulmix::update
