#pragma once
// The web application compiled into the executable: URL path to one Brotli
// stream, looked up by exact key. The table is static data laid down by the
// build (tools/pack_assets); nothing is decoded or indexed at start-up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ulmix {

class AssetTable {
 public:
  // One entry as the packer lays it out; `key` and `stream` point into the
  // executable's read-only data.
  struct Entry {
    std::string_view key;
    std::span<const std::uint8_t> stream;
  };

  // `entries` must be sorted by key (byte order) and free of duplicates.
  constexpr explicit AssetTable(std::span<const Entry> entries) : entries_(entries) {}

  // The stored Brotli stream of the entry whose key equals `key` exactly.
  std::optional<std::span<const std::uint8_t>> find(std::string_view key) const;

  std::span<const Entry> entries() const { return entries_; }

 private:
  std::span<const Entry> entries_;
};

// The table linked into this executable (a library made by
// ulmix_add_asset_table in cmake/AssetTable.cmake).
const AssetTable& embedded_asset_table();

}  // namespace ulmix
