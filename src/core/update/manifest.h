#pragma once
// The update manifest that the update host returns for a check, read from its
// JSON value with the updater's own error texts.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/util/result.h"
#include "core/util/semver.h"
#include "core/util/url.h"

namespace ulmix::update {

// Where one platform's package is and how it is signed.
struct PlatformEntry {
  Url url;
  std::string signature;
  bool with_elevated_task = false;
};

struct UpdateManifest {
  SemVer version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  // Whether the manifest has a "platforms" object at all, and its entry for
  // this build's platform key when it has one.
  bool has_platforms = false;
  std::optional<PlatformEntry> platform;
  // Without "platforms": the top-level address, signature and flag.
  std::optional<PlatformEntry> top_level;
};

// `value` as a manifest. Keys match exactly and others are ignored; "name"
// stands in for "version" (both together are refused), leading "v"s are
// dropped before the version is parsed, "pub_date" must be an RFC 3339
// date-time and every "url" an absolute URL. Only the entry of "platforms"
// under `platform_key` is read. Failures are the full texts the page event
// carries: "JSON error: " and what is wrong.
Result<UpdateManifest> read_update_manifest(const nlohmann::json& value, std::string_view platform_key);

// Whether `text` is an RFC 3339 date-time ("2026-12-01T09:30:00Z",
// "2026-12-01T09:30:00.25+01:00"); the error says why not.
Result<void> check_rfc3339_date_time(std::string_view text);

}  // namespace ulmix::update
