// Stands in for the host at idle: links an asset table, asks for it once as
// the host's start-up does, says "ready" and waits to be measured.

#include <unistd.h>

#include <cstdio>

#include "core/assets/asset_table.h"

int main() {
  const ulmix::AssetTable& table = ulmix::embedded_asset_table();
  std::printf("ready %zu\n", table.entries().size());
  std::fflush(stdout);
  pause();
  return 0;
}
