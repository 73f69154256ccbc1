#pragma once
// The media type an asset goes out with: its content first, then the
// extension of the path it was asked for.

#include <string>
#include <string_view>

namespace ulmix {

// The media type of a decoded body requested under `path` (no leading "/");
// never empty.
std::string content_type_for(std::string_view body, std::string_view path);

}  // namespace ulmix
