#pragma once
// The logging facade of the HTTP layer. The host installs no log sink, so
// what is reported here is written nowhere.

#include <string_view>

namespace ulmix {

inline void http_log(std::string_view /*report*/) {}

}  // namespace ulmix
