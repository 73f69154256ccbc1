#pragma once
// How a deep link becomes a navigation of window `main`: the link's target
// address on the application's own origin, and the script that replaces the
// page's location with it.

#include <string>
#include <string_view>

namespace ulmix {

inline constexpr std::string_view deep_link_scheme_prefix = "ulmix://";

// Every "ulmix://" removed in one left-to-right pass over the unchanged
// text, then every leading "/" and "\" dropped, with the tabs, CRs and LFs
// among them that a URL parser would ignore; the target is "/" and the
// rest, so it always names a path on the application's own origin.
std::string deep_link_target(std::string_view link_text);

// One call of window.location.replace with the target as its only argument.
std::string navigation_script(std::string_view target);

}  // namespace ulmix
