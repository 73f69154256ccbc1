// libFuzzer target: arbitrary bytes as a link text. The navigation script
// must be one call of window.location.replace with one string literal, the
// literal's value must be the target address, and that address, read by a
// URL parser against a page of the application, must stay on its origin.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/instance/deep_link.h"
#include "core/util/url.h"
#include "core/util/utf8.h"

namespace {

using namespace ulmix;

[[noreturn]] void fail(const char* what, std::string_view link, std::string_view detail) {
  std::fprintf(stderr, "%s\nlink: %.*s\ndetail: %.*s\n", what, static_cast<int>(link.size()), link.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void append_utf8(std::string& out, unsigned code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// The value of a double-quoted literal as the script writes them: only \\,
// \" and \uXXXX escapes; any other backslash, a raw quote or a raw control
// character inside means the literal is not what it should be.
std::optional<std::string> literal_value(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
  literal = literal.substr(1, literal.size() - 2);
  std::string value;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    auto c = static_cast<unsigned char>(literal[i]);
    if (c == '"' || c < 0x20 || c == 0x7F) return std::nullopt;
    if (c != '\\') {
      value += static_cast<char>(c);
      continue;
    }
    if (++i >= literal.size()) return std::nullopt;
    char escaped = literal[i];
    if (escaped == '\\' || escaped == '"') {
      value += escaped;
    } else if (escaped == 'u' && i + 4 < literal.size()) {
      unsigned code_point = static_cast<unsigned>(std::strtoul(std::string(literal.substr(i + 1, 4)).c_str(), nullptr, 16));
      append_utf8(value, code_point);
      i += 4;
    } else {
      return std::nullopt;
    }
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view link(reinterpret_cast<const char*>(data), size);
  const std::string target = deep_link_target(link);
  const std::string script = navigation_script(target);

  constexpr std::string_view call = "window.location.replace(";
  constexpr std::string_view end = ");";
  if (!script.starts_with(call) || !script.ends_with(end)) fail("not one call", link, script);
  auto value = literal_value(std::string_view(script).substr(call.size(), script.size() - call.size() - end.size()));
  if (!value) fail("not one string literal", link, script);
  if (*value != to_valid_utf8(target)) fail("the literal is not the target", link, script);

  static const Url page = *Url::parse("http://localhost:4173/meeting/index.html?room=1");
  auto resolved = page.resolve(*value);
  if (!resolved) fail("the address does not resolve", link, *value);
  if (!resolved->same_origin(page)) fail("the address leaves the origin", link, resolved->serialize());
  return 0;
}
