#pragma once
// The addresses the bridge's HTTP commands may fetch: a pattern without
// wildcards allows exactly the address it names, as a whole (scheme, user,
// host, port, path, query and fragment), compared in canonical form.

#include <string>
#include <string_view>
#include <vector>

#include "core/util/url.h"

namespace ulmix {

bool http_scope_allows(const std::vector<Url>& scope, std::string_view address);

// "url not allowed on the configured scope: " + address.
std::string http_scope_refusal(std::string_view address);

}  // namespace ulmix
