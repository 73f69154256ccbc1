/*
 * Converts between Location text and its two forms: text that parses as a URL, or a page path kept
 * as written.
 */
#include "core/config/location.h"

namespace ulmix {

Location parse_location(std::string_view text) {
  // Whenever Url::parse succeeds the text becomes a URL; any other text, "../src" for example,
  // stays a path.
  if (Result<Url> url = Url::parse(text)) return std::move(url.value());
  return PagePath{std::string(text)};
}

std::string location_text(const Location& location) {
  if (const Url* url = std::get_if<Url>(&location)) return url->serialize();
  // A Location holding no Url must hold a PagePath.
  return std::get<PagePath>(location).text;
}

}  // namespace ulmix
