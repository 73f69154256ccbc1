/*
 * Looks up an entry's compressed stream by exact key. The lookup is a binary search, so entries_
 * must be sorted ascending by key.
 */
#include "core/assets/asset_table.h"

#include <algorithm>

namespace ulmix {

std::optional<std::span<const std::uint8_t>> AssetTable::find(std::string_view key) const {
  const auto entry = std::lower_bound(
      entries_.begin(), entries_.end(), key,
      [](const Entry& candidate, std::string_view wanted) { return candidate.key < wanted; });
  // lower_bound returns the first key not less than the wanted key; only an equal key counts as
  // found.
  if (entry == entries_.end() || entry->key != key) {
    return std::nullopt;
  }
  return entry->stream;
}

}  // namespace ulmix
