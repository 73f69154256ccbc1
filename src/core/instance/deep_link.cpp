#include "core/instance/deep_link.h"

#include "core/util/utf8.h"

namespace ulmix {

std::string deep_link_target(std::string_view link_text) {
  std::string rest;
  rest.reserve(link_text.size());
  while (!link_text.empty()) {
    std::size_t found = link_text.find(deep_link_scheme_prefix);
    if (found == std::string_view::npos) {
      rest.append(link_text);
      break;
    }
    rest.append(link_text.substr(0, found));
    link_text.remove_prefix(found + deep_link_scheme_prefix.size());
  }
  // A URL parser drops every tab, CR and LF wherever it stands, so one of
  // them between two slashes would still make a "//host" of the address.
  std::size_t start = rest.find_first_not_of("/\\\t\r\n");
  if (start == std::string::npos) return "/";
  return "/" + rest.substr(start);
}

std::string navigation_script(std::string_view target) {
  return "window.location.replace(" + javascript_string_literal(target) + ");";
}

}  // namespace ulmix
