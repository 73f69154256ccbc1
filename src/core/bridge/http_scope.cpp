/*
 * Allows an address only when it parses and its serialized form equals the serialized form of some
 * URL in the scope.
 */
#include "core/bridge/http_scope.h"

namespace ulmix {

bool http_scope_allows(const std::vector<Url>& scope, std::string_view address) {
  auto url = Url::parse(address);
  if (!url) return false;
  const std::string canonical = url->serialize();
  for (const Url& pattern : scope) {
    if (pattern.serialize() == canonical) return true;
  }
  return false;
}

std::string http_scope_refusal(std::string_view address) {
  return "url not allowed on the configured scope: " + std::string(address);
}

}  // namespace ulmix
