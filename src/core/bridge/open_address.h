#pragma once
// Which addresses the bridge's Shell `open` hands to the desktop: the web,
// mail and telephone addresses that the pages' link rule hands over, and
// nothing else, so that a page script cannot start a local file or program.

#include <string_view>

#include "core/util/result.h"

namespace ulmix {

// Succeeds for an address of the scheme http, https, mailto or tel (the
// scheme in any letter case); otherwise the error is "failed to open: " and
// the reason.
Result<void> check_open_address(std::string_view address);

}  // namespace ulmix
