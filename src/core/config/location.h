#pragma once
// Where pages come from: an absolute URL, or a path (of the page folder, or
// relative to the application's base URL).

#include <string>
#include <string_view>
#include <variant>

#include "core/util/url.h"

namespace ulmix {

// A location that is no absolute URL, kept as written ("index.html", "../src").
struct PagePath {
  std::string text;
  friend bool operator==(const PagePath&, const PagePath&) = default;
};

using Location = std::variant<Url, PagePath>;

// Text that parses as an absolute URL is that URL; any other text is a path.
Location parse_location(std::string_view text);

std::string location_text(const Location& location);

}  // namespace ulmix
