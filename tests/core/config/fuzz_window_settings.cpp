// libFuzzer target: arbitrary bytes as the JSON text of a page's window
// request. Reading it may not crash or throw; a record read is one that the
// JSON reader takes as an object, and reading it again from that object
// gives the same record.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/util/strict_json.h"
#include "core/config/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ulmix;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Result<WindowSettings> settings = parse_window_settings(text);
  if (!settings) return 0;
  Result<nlohmann::json> value = read_json(text, JsonKeys::unique);
  if (!value || !value->is_object()) __builtin_trap();
  Result<WindowSettings> again = read_window_settings(*value);
  if (!again || !(*again == *settings)) __builtin_trap();
  return 0;
}
