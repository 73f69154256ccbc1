// libFuzzer target: any bytes as a manifest reply body, read as the update
// check reads it. Must never crash, hang or leak, whatever the JSON holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/util/semver.h"
#include "core/update/manifest.h"
#include "core/update/update_offer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ulmix::SemVer running = ulmix::SemVer::parse("2.2.4").value();
  nlohmann::json value = nlohmann::json::parse(data, data + size, nullptr, false);
  if (value.is_discarded()) return 0;
  auto manifest = ulmix::update::read_update_manifest(value, "linux-x86_64");
  if (!manifest) return 0;
  auto offer = ulmix::update::make_update_offer(*manifest, running, "linux-x86_64");
  if (offer) (void)ulmix::update::box_text(ulmix::update::offer_text("Ulmix", "2.2.4", *offer));
  return 0;
}
