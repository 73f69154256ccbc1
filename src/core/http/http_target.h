#pragma once
// The path that a request target asks for, as the asset server looks it up:
// never decoded or normalised here.

#include <string>
#include <string_view>

namespace ulmix {

// A target that parses gives its path without query and fragment: the origin
// form ("/a?b") its path, the absolute form ("http://host/a") its path or "/"
// when that is empty, the authority form ("host:port") "", and "*" gives "*".
// A target that does not parse (too long, a path byte that no URI holds, a
// query byte outside the query set) is used whole, query included.
std::string request_path(std::string_view target);

}  // namespace ulmix
