// Writes every entry of the linked asset table, decoded, to a file under the
// folder given, at the entry's key: the packed table unpacked again, for
// comparing with the folder it was packed from.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "core/assets/asset_resolver.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: unpack_table <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const ulmix::AssetTable& table = ulmix::embedded_asset_table();
  for (const ulmix::AssetTable::Entry& entry : table.entries()) {
    const std::optional<std::string> bytes = ulmix::read_asset(table, entry.key);
    if (!bytes) {
      std::cerr << "entry does not decode: " << entry.key << "\n";
      return 1;
    }
    const std::filesystem::path path = folder / std::string(entry.key.substr(1));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << *bytes;
  }
  return 0;
}
