#pragma once
// Absolute URLs as browsers read them: parsed once into their parts, written
// back in one canonical form, compared by origin. Small on purpose: no
// international domain names (a host with non-ASCII letters is refused) and
// no base-less relative input.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/result.h"

namespace ulmix {

class Url {
 public:
  // Text that is not an absolute URL (no scheme, a bad host or port) fails.
  static Result<Url> parse(std::string_view text);

  // `reference` read against this URL: an absolute URL stands for itself,
  // "//host/x", "/x", "x", "?q" and "#f" replace the parts they name.
  Result<Url> resolve(std::string_view reference) const;

  const std::string& scheme() const { return scheme_; }
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  // Null for URLs without an authority ("about:blank", "mailto:a@b");
  // empty for "file:///x".
  const std::optional<std::string>& host() const { return host_; }
  // The port written in the URL; none when absent or the scheme's default.
  std::optional<std::uint16_t> port() const { return port_; }
  // The written port, else the scheme's default (http 80, https 443, ...).
  std::optional<std::uint16_t> port_or_default() const;
  const std::string& path() const { return path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }

  // True for http, https, ws, wss, ftp and file.
  bool is_special() const;

  std::string serialize() const;

  // Same scheme, host and port (defaults filled in). URLs without a tuple
  // origin (file, data, about, custom schemes) are same-origin with nothing,
  // themselves included.
  bool same_origin(const Url& other) const;

  // "scheme://host[:port]" of a tuple origin, "null" otherwise.
  std::string origin_text() const;

  friend bool operator==(const Url&, const Url&) = default;

 private:
  // Everything before the path: "scheme:" and "//authority" when there is one.
  std::string prefix() const;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
  bool opaque_path_ = false;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;

  friend class UrlParser;
};

// Whether `address` is a URL of the same origin as `origin`: the one check
// of the application's own pages, for the bridge and the web view alike.
bool is_same_origin(std::string_view address, const Url& origin);

// `text` as one name or value of a query: every byte but ASCII letters,
// digits and "-._~" written as %XX.
std::string percent_encoded(std::string_view text);

}  // namespace ulmix
