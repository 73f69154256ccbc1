#pragma once
// Which entry of the asset table answers a request path, and as what type.

#include <optional>
#include <string>
#include <string_view>

#include "core/assets/asset_table.h"
#include "core/assets/content_type.h"
#include "core/util/result.h"

namespace ulmix {

struct ServedAsset {
  std::string body;
  std::string content_type;
  std::optional<std::string> security_policy;  // never set by this host
};

// The request path (query already dropped) to the asset that answers it; the
// error's message is the normalised path when no try finds an entry.
Result<ServedAsset> resolve_asset(const AssetTable& table, std::string_view request_path);

// The table key that a relative path stands for.
std::string asset_key(std::string_view relative_path);

// The decoded bytes of the entry with exactly this key; nothing when there is
// no such entry or its stream does not decode.
std::optional<std::string> read_asset(const AssetTable& table, std::string_view key);

}  // namespace ulmix
