#pragma once
// An asset table made in the test from given contents, for streams that a
// packed table cannot hold (corrupt, truncated) and for bodies chosen to show
// one rule.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets/asset_table.h"

namespace ulmix::testing {

std::string brotli_compress(std::string_view bytes);

class HandTable {
 public:
  // `file` is stored compressed; `raw` is stored as given.
  HandTable& file(std::string key, std::string_view contents);
  HandTable& raw(std::string key, std::string stream);

  // Valid until the next change.
  const AssetTable& table();

 private:
  std::map<std::string, std::string> streams_;
  std::vector<AssetTable::Entry> entries_;
  AssetTable table_{{}};
};

}  // namespace ulmix::testing
