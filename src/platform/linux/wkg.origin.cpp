/*
 * Parses an address with GLib's URI parser and reduces it to a lower-case scheme and host plus a
 * port, filling in the usual port for web and WebSocket schemes.
 */
#include "platform/linux/wkg.origin.h"

#include <glib.h>

#include "platform/linux/glib.handle.h"

namespace ulmix::platform {
namespace {

// Any other scheme gets -1, so such origins written without a port compare by scheme and host
// alone.
int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return -1;
}

std::string lower(const char* text) {
  GString folded(g_ascii_strdown(text, -1));
  return folded.get();
}

}  // namespace

std::optional<Origin> origin_of(std::string_view address) {
  std::string text(address);
  Handle<GUri, g_uri_unref> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
  // A parse failure, an address with no host or an empty host gives none.
  if (!uri || !g_uri_get_host(uri.get()) || !*g_uri_get_host(uri.get())) return std::nullopt;
  Origin origin{lower(g_uri_get_scheme(uri.get())), lower(g_uri_get_host(uri.get())),
                g_uri_get_port(uri.get())};
  if (origin.port == -1) origin.port = default_port(origin.scheme);
  return origin;
}

}  // namespace ulmix::platform
