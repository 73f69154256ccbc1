/*
 * Parses absolute URL text into a Url the way browsers read it. The input is trimmed and stripped
 * of tabs and line breaks, the scheme is read, and the fragment and query are cut off before the
 * authority and path are read. Special schemes take backslashes as slashes, need a host unless
 * they are file, and have dot segments folded; other schemes keep a hierarchical or opaque path.
 * Hosts that look like addresses become dotted IPv4 or bracketed canonical IPv6 text. Relative
 * references are resolved by building absolute text from the base and parsing it again.
 */
#include "core/util/url.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "core/util/ascii.h"

namespace ulmix {
namespace {

constexpr std::array<std::string_view, 6> special_schemes = {"ftp", "file", "http", "https", "ws", "wss"};

bool is_special_scheme(std::string_view scheme) {
  for (std::string_view special : special_schemes) {
    if (scheme == special) return true;
  }
  return false;
}

// File and non-special schemes have no default, so port_or_default gives none for them unless a
// port was written.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_hex(char c) { return hex_value(c) >= 0; }

// Which bytes are written as %XX in each part of a URL, and in a query's
// names and values (component). Bytes outside printable ASCII always are;
// in a URL's own parts "%" never is, so encoding twice changes nothing.
enum class EncodeSet { control, fragment, query, special_query, path, userinfo, component };

// The component set keeps only letters, digits and "-._~", so "a b/c" becomes "a%20b%2Fc". The
// other sets keep every printable byte except their listed extras.
bool needs_encoding(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7e) return true;
  std::string_view extra;
  switch (set) {
    case EncodeSet::control: return false;
    case EncodeSet::fragment: extra = " \"<>`"; break;
    case EncodeSet::query: extra = " \"#<>"; break;
    case EncodeSet::special_query: extra = " \"#<>'"; break;
    case EncodeSet::path: extra = " \"#<>?^`{}"; break;
    case EncodeSet::userinfo: extra = " \"#<>?^`{}/:;=@[\\]|"; break;
    case EncodeSet::component:
      return !is_ascii_alpha(static_cast<char>(c)) && !is_ascii_digit(static_cast<char>(c)) &&
             std::string_view("-._~").find(static_cast<char>(c)) == std::string_view::npos;
  }
  return extra.find(static_cast<char>(c)) != std::string_view::npos;
}

// Each byte that needs encoding becomes '%' followed by the digit for its high four bits, then the
// digit for its low four bits.
void append_encoded(std::string& out, std::string_view text, EncodeSet set) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (needs_encoding(c, set)) {
      out += '%';
      out += upper_hex_digits[c >> 4];
      out += upper_hex_digits[c & 0xf];
    } else {
      out += ch;
    }
  }
}

std::string encoded(std::string_view text, EncodeSet set) {
  std::string out;
  append_encoded(out, text, set);
  return out;
}

// Browsers drop surrounding spaces and controls and every tab or line break
// inside, so "http://a\n.com" is "http://a.com".
std::string cleaned_input(std::string_view text) {
  // Every byte up to 0x20, the space and the C0 controls alike, is trimmed from both ends. The
  // comparison is on unsigned char, so bytes above 0x7f stay.
  auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
  std::string out;
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

// The scheme ("http" of "http://x"), lower-cased, when `text` starts with one.
std::optional<std::string> leading_scheme(std::string_view text) {
  // The scheme must start with a letter and continue with letters, digits, '+', '-' or '.' up to a
  // ':'. "/a:b", "a b:c" and text with no ':' have none; "c:x" gives the scheme "c".
  if (text.empty() || !is_ascii_alpha(text.front())) return std::nullopt;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == ':') {
      std::string scheme;
      for (char s : text.substr(0, i)) scheme += ascii_lower(s);
      return scheme;
    }
    if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return std::nullopt;
}

bool is_single_dot(std::string_view segment) {
  return segment == "." || segment == "%2e" || segment == "%2E";
}

bool is_double_dot(std::string_view segment) {
  // No spelling of ".." is shorter than two or longer than six bytes. Case is folded, so "%2E%2e"
  // counts.
  if (segment.size() < 2 || segment.size() > 6) return false;
  std::string lower;
  for (char c : segment) lower += ascii_lower(c);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// A hierarchical path with "." and ".." segments applied; `text` starts
// with its first separator (or is empty for "file:x").
std::string normalized_path(std::string_view text, bool special) {
  auto is_separator = [special](char c) { return c == '/' || (special && c == '\\'); };
  // Once the first separator is dropped, each separator ends one segment. Empty text still yields
  // one empty segment, giving the path "/", and "/a//b" keeps its empty middle segment.
  if (!text.empty() && is_separator(text.front())) text.remove_prefix(1);
  std::vector<std::string> segments;
  while (true) {
    std::size_t end = 0;
    while (end < text.size() && !is_separator(text[end])) ++end;
    std::string_view segment = text.substr(0, end);
    bool last = end == text.size();
    // A ".." removes the previous segment, if any. As the last segment it leaves an empty one, so
    // the path ends with a slash: "/a/b/.." gives "/a/".
    if (is_double_dot(segment)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(encoded(segment, EncodeSet::path));
    }
    if (last) break;
    text.remove_prefix(end + 1);
  }
  std::string path;
  for (const std::string& segment : segments) {
    path += '/';
    path += segment;
  }
  return path;
}

// One part of a dotted IPv4 host: decimal, 0x-hexadecimal or 0-octal.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  // A "0x" prefix means hexadecimal and any other leading 0 means octal. "0x1A" is 26 and "010" is
  // 8; "09" is refused, and a bare "0x" is 0.
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : part) {
    int digit;
    if (radix == 16 && is_ascii_hex(c)) {
      digit = hex_value(c);
    } else if (is_ascii_digit(c) && c - '0' < radix) {
      digit = c - '0';
    } else {
      return std::nullopt;
    }
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (value > 0xffffffffULL) value = 0x100000000ULL;  // too large either way; avoid overflow
  }
  return value;
}

// Empty parts are kept: "a..b" gives a, "", b, and "" gives one empty part, so back() always
// exists.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// One trailing dot is ignored, so "a.1." ends in a number and "a.b" does not. A last part counts
// when it is all digits or "0x" followed only by hex digits, "0x" alone included.
bool ends_in_number(std::string_view host) {
  std::vector<std::string_view> parts = split(host, '.');
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
  return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
         std::all_of(last.begin() + 2, last.end(), is_ascii_hex);
}

Result<std::string> parse_ipv4(std::string_view host) {
  std::vector<std::string_view> parts = split(host, '.');
  // A trailing dot drops its empty part; any other empty part fails in ipv4_number.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return Error{"invalid IPv4 address"};
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    std::optional<std::uint64_t> number = ipv4_number(part);
    if (!number) return Error{"invalid IPv4 address"};
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return Error{"invalid IPv4 address"};
  }
  std::uint64_t last_limit = 1ULL << (8 * (5 - numbers.size()));
  if (numbers.back() >= last_limit) return Error{"invalid IPv4 address"};
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!text.empty()) text += '.';
    text += std::to_string((address >> shift) & 0xff);
  }
  return text;
}

Result<std::string> parse_ipv6(std::string_view input) {
  const Error invalid{"invalid IPv6 address"};
  std::array<std::uint16_t, 8> pieces{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t i = 0;
  if (i < input.size() && input[i] == ':') {
    if (i + 1 >= input.size() || input[i + 1] != ':') return invalid;
    i += 2;
    compress = ++piece;
  }
  while (i < input.size()) {
    if (piece == 8) return invalid;
    if (input[i] == ':') {
      if (compress) return invalid;
      ++i;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && i < input.size() && is_ascii_hex(input[i])) {
      value = value * 16 + static_cast<unsigned>(hex_value(input[i]));
      ++i;
      ++length;
    }
    if (i < input.size() && input[i] == '.') {
      if (length == 0 || piece > 6) return invalid;
      i -= length;
      std::size_t numbers_seen = 0;
      while (i < input.size()) {
        unsigned ipv4_piece = 0;
        bool any = false;
        if (numbers_seen > 0) {
          if (input[i] != '.' || numbers_seen >= 4) return invalid;
          ++i;
        }
        while (i < input.size() && is_ascii_digit(input[i])) {
          if (any && ipv4_piece == 0) return invalid;  // leading zero
          ipv4_piece = ipv4_piece * 10 + static_cast<unsigned>(input[i] - '0');
          if (ipv4_piece > 255) return invalid;
          any = true;
          ++i;
        }
        if (!any) return invalid;
        pieces[piece] = static_cast<std::uint16_t>(pieces[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return invalid;
      break;
    }
    // After a piece only ':' may follow, and never at the end. "1:" fails, and so does "12345",
    // because a piece takes at most four digits.
    if (i < input.size() && input[i] == ':') {
      ++i;
      if (i >= input.size()) return invalid;
    } else if (i < input.size()) {
      return invalid;
    }
    pieces[piece++] = static_cast<std::uint16_t>(value);
  }
  // Pieces written after the "::" are moved to the end, last piece first: "1::2" ends as
  // 1:0:0:0:0:0:0:2, and "::1:2" ends with 1:2.
  if (compress) {
    std::size_t swaps = piece - *compress;
    std::size_t to = 7;
    while (to != 0 && swaps > 0) {
      std::swap(pieces[to], pieces[*compress + swaps - 1]);
      --to;
      --swaps;
    }
  } else if (piece != 8) {
    return invalid;
  }

  // Canonical form: lower-case hex, the first longest run of two or more
  // zero pieces written as "::".
  std::size_t best_start = 8, best_length = 1;
  // A zero run jumps past its end and a nonzero piece steps by one. With no run of two zeros
  // best_start stays 8, which no index reaches, so every piece is written.
  for (std::size_t start = 0; start < 8;) {
    std::size_t end = start;
    while (end < 8 && pieces[end] == 0) ++end;
    if (end - start > best_length) {
      best_start = start;
      best_length = end - start;
    }
    start = end == start ? start + 1 : end;
  }
  std::string text = "[";
  for (std::size_t p = 0; p < 8; ++p) {
    if (p == best_start) {
      // The "::" stands in for the separator after the run. At index 0 both colons are written
      // here; elsewhere the previous piece has already written one, so a run at the end gives
      // "1::".
      text += p == 0 ? "::" : ":";
      p += best_length - 1;
      continue;
    }
    std::string hex;
    // Digits are prepended lowest first. The empty check writes "0" for a zero piece outside the
    // run.
    for (unsigned v = pieces[p]; v != 0 || hex.empty(); v >>= 4) hex.insert(hex.begin(), lower_hex_digits[v & 0xf]);
    text += hex;
    if (p != 7) text += ':';
  }
  text += ']';
  return text;
}

bool is_forbidden_host_char(char c) {
  // The length is given because the list starts with a NUL byte, where a view built from the bare
  // literal would end.
  return std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17).find(c) != std::string_view::npos;
}

Result<std::string> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return Error{"invalid IPv6 address"};
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  // Hosts of other schemes are kept as written, with only controls and non-ASCII bytes encoded,
  // once forbidden characters are refused.
  if (!special) {
    for (char c : input) {
      if (is_forbidden_host_char(c)) return Error{"invalid host character"};
    }
    return encoded(input, EncodeSet::control);
  }
  std::string domain;
  // Characters are checked and lower-cased after percent_decoded, so a '%' still present at that
  // point is refused too.
  for (char c : percent_decoded(input)) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) return Error{"international domain names are not supported"};
    if (byte < 0x20 || byte == 0x7f || c == '%' || is_forbidden_host_char(c)) return Error{"invalid domain character"};
    domain += ascii_lower(c);
  }
  if (domain.empty()) return Error{"empty host"};
  if (ends_in_number(domain)) return parse_ipv4(domain);
  return domain;
}

}  // namespace

class UrlParser {
 public:
  static Result<Url> parse(std::string_view raw) {
    std::string text = cleaned_input(raw);
    std::optional<std::string> scheme = leading_scheme(text);
    if (!scheme) return Error{"relative URL without a base"};
    Url url;
    url.scheme_ = *scheme;
    bool special = is_special_scheme(url.scheme_);
    std::string_view rest = std::string_view(text).substr(scheme->size() + 1);

    auto is_separator = [special](char c) { return c == '/' || (special && c == '\\'); };
    auto starts_with_two_separators = [&](std::string_view s) {
      return s.size() >= 2 && is_separator(s[0]) && is_separator(s[1]);
    };

    // Query and fragment end every kind of URL; split them off first.
    std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
      // The fragment is cut at the first '#', and any later '#' stays inside it. The query is then
      // cut at the first '?' before that.
      url.fragment_ = encoded(rest.substr(hash + 1), EncodeSet::fragment);
      rest = rest.substr(0, hash);
    }
    std::size_t question = rest.find('?');
    if (question != std::string_view::npos) {
      // Special schemes also encode the single quote in the query.
      url.query_ = encoded(rest.substr(question + 1), special ? EncodeSet::special_query : EncodeSet::query);
      rest = rest.substr(0, question);
    }

    bool has_authority;
    if (url.scheme_ == "file") {
      has_authority = starts_with_two_separators(rest);
      if (has_authority) rest.remove_prefix(2);
    } else if (special) {
      // Browsers accept any run of slashes here: "http:/x" and "http:\\\\x" are both "http://x/".
      while (!rest.empty() && is_separator(rest.front())) rest.remove_prefix(1);
      has_authority = true;
    } else {
      has_authority = rest.starts_with("//");
      if (has_authority) rest.remove_prefix(2);
    }

    if (has_authority) {
      // The authority ends at the first separator, so for special schemes a backslash ends it as
      // well.
      std::size_t end = 0;
      while (end < rest.size() && !is_separator(rest[end])) ++end;
      Result<void> authority = parse_authority(url, rest.substr(0, end), special);
      if (!authority) return authority.error();
      rest.remove_prefix(end);
    } else if (url.scheme_ == "file") {
      url.host_ = "";
    }

    if (special) {
      url.path_ = normalized_path(rest, true);
    } else if (has_authority || rest.starts_with('/')) {
      url.path_ = rest.empty() ? "" : normalized_path(rest, false);
    } else {
      // An opaque path such as the "a@b" of "mailto:a@b" only has controls encoded; its dots are
      // never folded.
      url.opaque_path_ = true;
      url.path_ = encoded(rest, EncodeSet::control);
    }
    return url;
  }

 private:
  static Result<void> parse_authority(Url& url, std::string_view authority, bool special) {
    // The last '@' splits userinfo from host, so in "a@b@c" the username is "a%40b" and the host
    // is "c".
    std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      std::string_view userinfo = authority.substr(0, at);
      std::size_t colon = userinfo.find(':');
      url.username_ = encoded(userinfo.substr(0, colon), EncodeSet::userinfo);
      if (colon != std::string_view::npos) url.password_ = encoded(userinfo.substr(colon + 1), EncodeSet::userinfo);
      authority.remove_prefix(at + 1);
    }
    std::size_t bracket_end = authority.rfind(']');
    std::size_t colon = authority.rfind(':');
    // A colon before the closing bracket belongs to an IPv6 host and is no port separator: "[::1]"
    // has no port, while "[::1]:8080" does.
    if (colon != std::string_view::npos && bracket_end != std::string_view::npos && colon < bracket_end) {
      colon = std::string_view::npos;
    }
    std::string_view host = authority.substr(0, colon);
    if (host.empty()) {
      bool has_extras = at != std::string_view::npos || colon != std::string_view::npos;
      if ((special && url.scheme_ != "file") || has_extras) return Error{"empty host"};
      url.host_ = "";
      return {};
    }
    if (url.scheme_ == "file" && host == "localhost") {
      url.host_ = "";
    } else {
      Result<std::string> parsed = parse_host(host, special);
      if (!parsed) return parsed.error();
      url.host_ = std::move(parsed.value());
    }
    if (colon != std::string_view::npos) {
      std::string_view digits = authority.substr(colon + 1);
      if (url.scheme_ == "file" && !digits.empty()) return Error{"file URLs have no port"};
      std::uint32_t port = 0;
      for (char c : digits) {
        if (!is_ascii_digit(c)) return Error{"invalid port number"};
        port = port * 10 + static_cast<std::uint32_t>(c - '0');
        // The check after each digit keeps a long run of digits from overflowing the 32-bit sum.
        if (port > 65535) return Error{"invalid port number"};
      }
      if (!digits.empty() && default_port(url.scheme_) != port) url.port_ = static_cast<std::uint16_t>(port);
    }
    return {};
  }
};

Result<Url> Url::parse(std::string_view text) { return UrlParser::parse(text); }

bool Url::is_special() const { return is_special_scheme(scheme_); }

std::optional<std::uint16_t> Url::port_or_default() const {
  if (port_) return port_;
  return default_port(scheme_);
}

std::string Url::prefix() const {
  std::string text = scheme_ + ":";
  if (host_) {
    text += "//";
    if (!username_.empty() || !password_.empty()) {
      text += username_;
      if (!password_.empty()) text += ":" + password_;
      text += '@';
    }
    text += *host_;
    if (port_) text += ":" + std::to_string(*port_);
  } else if (!opaque_path_ && path_.starts_with("//")) {
    text += "/.";  // so that the path is not read back as an authority
  }
  return text;
}

std::string Url::serialize() const {
  std::string text = prefix() + path_;
  if (query_) text += "?" + *query_;
  if (fragment_) text += "#" + *fragment_;
  return text;
}

bool Url::same_origin(const Url& other) const {
  // Only non-file special schemes have a tuple origin. For any other URL nothing is same-origin
  // with it, not even the URL itself.
  bool tuple = is_special() && scheme_ != "file";
  return tuple && scheme_ == other.scheme_ && host_ == other.host_ && port_or_default() == other.port_or_default();
}

bool is_same_origin(std::string_view address, const Url& origin) {
  auto parsed = Url::parse(address);
  // Text that does not parse counts as another origin.
  return parsed && parsed->same_origin(origin);
}

std::string percent_encoded(std::string_view text) { return encoded(text, EncodeSet::component); }

std::string Url::origin_text() const {
  if (!is_special() || scheme_ == "file") return "null";
  std::string text = scheme_ + "://" + host_.value_or("");
  if (port_) text += ":" + std::to_string(*port_);
  return text;
}

Result<Url> Url::resolve(std::string_view reference) const {
  std::string ref = cleaned_input(reference);
  bool special = is_special();
  auto is_separator = [special](char c) { return c == '/' || (special && c == '\\'); };

  if (std::optional<std::string> scheme = leading_scheme(ref)) {
    std::string_view after = std::string_view(ref).substr(scheme->size() + 1);
    // "http:x" against an http base is relative, as browsers read it.
    bool relative = *scheme == scheme_ && special && (after.empty() || !is_separator(after.front()));
    if (!relative) return Url::parse(ref);
    ref.erase(0, scheme->size() + 1);
  }

  // Every branch below parses a full absolute text again, so resolved URLs are cleaned, encoded
  // and dot-folded exactly as parsed ones.
  std::string without_fragment = prefix() + path_;
  if (query_) without_fragment += "?" + *query_;
  // An empty reference gives the base without its fragment.
  if (ref.empty()) return Url::parse(without_fragment);
  if (ref.front() == '#') return Url::parse(without_fragment + ref);
  // With an opaque base only an empty reference or a fragment can resolve.
  if (opaque_path_) return Error{"relative URL with a base that cannot have one"};

  // Two separators start a new authority, and only the base's scheme is kept.
  if (ref.size() >= 2 && is_separator(ref[0]) && is_separator(ref[1])) return Url::parse(scheme_ + ":" + ref);
  if (is_separator(ref.front())) return Url::parse(prefix() + ref);
  // A query replaces the base's query and fragment and keeps its path.
  if (ref.front() == '?') return Url::parse(prefix() + path_ + ref);
  std::size_t last_slash = path_.rfind('/');
  // Otherwise the reference replaces the last path segment: base path "/a/b" with "c" gives
  // "/a/c", and "../c" is folded by the reparse to "/c".
  std::string directory = last_slash == std::string::npos ? "/" : path_.substr(0, last_slash + 1);
  return Url::parse(prefix() + directory + ref);
}

}  // namespace ulmix
