#include "core/bridge/open_address.h"

#include <array>
#include <cctype>
#include <string>

namespace ulmix {
namespace {

using namespace std::string_view_literals;

constexpr std::array opened_schemes{"http"sv, "https"sv, "mailto"sv, "tel"sv};

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

Result<void> check_open_address(std::string_view address) {
  const std::string refused = "failed to open: only http, https, mailto and tel addresses are opened, not `" +
                              std::string(address) + "`";
  auto colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return Error{refused};
  std::string_view scheme = address.substr(0, colon);
  for (std::string_view opened : opened_schemes) {
    if (!equal_ignoring_case(scheme, opened)) continue;
    std::string_view rest = address.substr(colon + 1);
    if (rest.empty()) return Error{"failed to open: the address `" + std::string(address) + "` is empty"};
    // A web address names a host: "http:/etc/passwd" is none.
    if ((opened == "http" || opened == "https") && (rest.size() < 3 || rest.substr(0, 2) != "//")) {
      return Error{"failed to open: the web address `" + std::string(address) + "` names no host"};
    }
    for (char c : address) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        return Error{"failed to open: the address contains a control character"};
      }
    }
    return {};
  }
  return Error{refused};
}

}  // namespace ulmix
