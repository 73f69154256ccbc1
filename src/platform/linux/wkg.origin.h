#pragma once
// The origin (scheme, host, port) of an address, for the web view's checks.

#include <optional>
#include <string>
#include <string_view>

namespace ulmix::platform {

struct Origin {
  std::string scheme;  // lower case
  std::string host;    // lower case
  int port = -1;       // the scheme's default port when none is written
  bool operator==(const Origin&) const = default;
};

// None for text that is not an absolute address with a host.
std::optional<Origin> origin_of(std::string_view address);

}  // namespace ulmix::platform
