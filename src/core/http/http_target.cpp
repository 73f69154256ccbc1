/*
 * Extracts the path from a request target without decoding it. parsed_path first sorts the target
 * into the asterisk, origin, absolute or authority form. scheme_prefix and is_authority recognise
 * the absolute and authority forms, and path_of removes the fragment and query and checks both.
 * request_path uses the raw target whenever parsed_path gives nothing.
 */
#include "core/http/http_target.h"

#include <optional>

namespace ulmix {
namespace {

constexpr std::size_t max_target_length = 65534;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_of(std::string_view text, bool (*accepts)(unsigned char)) {
  for (char c : text) {
    if (!accepts(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Any byte above space passes except DEL, '<', '>' and '`', so bytes from 0x80 up are accepted in
// a path, though never in a query.
bool is_path_byte(unsigned char c) {
  return c > 0x20 && c != 0x7F && c != '<' && c != '>' && c != '`';
}

// The ranges admit '!', '$' through ';', '=' and '?' through '~'. Control bytes, space, '"', '#',
// '<', '>' and every byte from 0x7F up are refused.
bool is_query_byte(unsigned char c) {
  return c == '!' || (c >= '$' && c <= ';') || c == '=' || (c >= '?' && c <= '~');
}

// RFC 3986 authority characters: unreserved, "%", sub-delims, ":", "@", "[", "]".
bool is_authority_byte(unsigned char c) {
  if (c == 0) return false;
  if (is_alpha(static_cast<char>(c)) || is_digit(static_cast<char>(c))) return true;
  return std::string_view("-._~%!$&'()*+,;=:@[]").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_authority(std::string_view text) { return !text.empty() && all_of(text, is_authority_byte); }

// The path of "path[?query][#fragment]" when path and query are valid.
std::optional<std::string_view> path_of(std::string_view rest) {
  // The fragment is cut first, so a '?' inside it does not start a query: "/a#x?y" gives "/a".
  std::string_view before_fragment = rest.substr(0, rest.find('#'));
  std::size_t question = before_fragment.find('?');
  std::string_view path = before_fragment.substr(0, question);
  if (!all_of(path, is_path_byte)) return std::nullopt;
  if (question != std::string_view::npos && !all_of(before_fragment.substr(question + 1), is_query_byte)) {
    return std::nullopt;
  }
  return path;
}

// The length of a leading "scheme://", or 0 when there is none.
std::size_t scheme_prefix(std::string_view target) {
  std::size_t separator = target.find("://");
  if (separator == std::string_view::npos || separator == 0 || !is_alpha(target[0])) return 0;
  for (char c : target.substr(0, separator)) {
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return separator + 3;
}

std::optional<std::string> parsed_path(std::string_view target) {
  if (target.empty() || target.size() > max_target_length) return std::nullopt;
  if (target == "*") return std::string("*");
  if (target.front() == '/') {
    auto path = path_of(target);
    if (!path) return std::nullopt;
    return std::string(*path);
  }
  if (std::size_t prefix = scheme_prefix(target)) {
    std::string_view rest = target.substr(prefix);
    std::size_t authority_end = rest.find_first_of("/?#");
    if (authority_end == std::string_view::npos) authority_end = rest.size();
    if (!is_authority(rest.substr(0, authority_end))) return std::nullopt;
    auto path = path_of(rest.substr(authority_end));
    if (!path) return std::nullopt;
    return path->empty() ? std::string("/") : std::string(*path);
  }
  if (is_authority(target)) return std::string();
  return std::nullopt;
}

}  // namespace

std::string request_path(std::string_view target) {
  if (auto path = parsed_path(target)) return std::move(*path);
  return std::string(target);
}

}  // namespace ulmix
