#pragma once
// Which addresses the bridge's Shell `open` hands to the desktop: the web,
// mail and telephone addresses that the pages' link rule hands over, and
// nothing else, so that a page script cannot start a local file or program.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/util/result.h"

namespace ulmix {

// The longest address handed over, in bytes; the desktop's launcher copies
// it into the command line of the program it starts.
inline constexpr std::size_t longest_open_address = 32 * 1024;

// Succeeds for an address of the scheme http, https, mailto or tel (the
// scheme in any letter case) of at most longest_open_address bytes;
// otherwise the error is "failed to open: " and the reason.
Result<void> check_open_address(std::string_view address);

// A checked address as the desktop gets it: a mailto address loses its
// `attach` and `attachment` fields (in any letter case, percent-encoded or
// not), with which some mail programs attach the named local file; every
// other field and every other address stay as they are.
std::string address_to_open(std::string_view checked_address);

}  // namespace ulmix
