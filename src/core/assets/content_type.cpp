/*
 * Names an asset's media type. A matching content signature wins, except for ".svg" paths;
 * otherwise the path's extension is looked up in a small table, with text/html as the fallback.
 */
#include "core/assets/content_type.h"

#include <utility>

#include "core/assets/content_signature.h"

namespace ulmix {
namespace {

constexpr std::pair<std::string_view, std::string_view> extension_types[] = {
    {"bin", "application/octet-stream"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
};

std::string_view type_by_extension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // Without a dot, the whole path is compared. "a/b.min.js" gives "js", while "LICENSE" finds
  // nothing and gets text/html.
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& [listed, type] : extension_types) {
    if (listed == extension) return type;
  }
  return "text/html";
}

}  // namespace

std::string content_type_for(std::string_view body, std::string_view path) {
  // SVG bodies may open with "<?xml ", which the signatures would report as text/xml, so ".svg"
  // goes straight to the extension table.
  if (!path.ends_with(".svg")) {
    if (const auto type = detect_content_signature(body)) return std::string(*type);
  }
  return std::string(type_by_extension(path));
}

}  // namespace ulmix
