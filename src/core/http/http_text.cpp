/*
 * Checks HTTP token syntax and reduces a Content-Length value, which may be a comma-joined list of
 * repeated fields, to one number.
 */
#include "core/http/http_text.h"

#include <charconv>

namespace ulmix {
namespace {

bool is_token_char(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

std::optional<std::uint64_t> content_length_value(std::string_view list) {
  std::optional<std::uint64_t> length;
  while (true) {
    std::size_t comma = list.find(',');
    std::string_view entry = trim(list.substr(0, comma));
    std::uint64_t value = 0;
    const char* end = entry.data() + entry.size();
    auto [stop, error] = std::from_chars(entry.data(), end, value);
    // An empty entry, trailing text, a sign or overflow of 64 bits rejects the whole list: "5,"
    // and "5x" give nothing.
    if (entry.empty() || error != std::errc() || stop != end || entry.front() == '+') return std::nullopt;
    // Entries must agree: "5, 5" gives 5, while "5, 6" gives nothing.
    if (length && *length != value) return std::nullopt;
    length = value;
    if (comma == std::string_view::npos) return length;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace ulmix
