#include "core/assets/asset_resolver.h"

#include <brotli/decode.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "core/util/log_text.h"

namespace ulmix {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Valid UTF-8 passes unchanged; each maximal ill-formed subsequence becomes
// one U+FFFD.
std::string to_utf8_lossy(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const auto lead = static_cast<unsigned char>(in[i]);
    if (lead < 0x80) {
      out += in[i++];
      continue;
    }
    std::size_t continuation = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuation = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuation = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuation = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    std::size_t end = i + 1;
    std::size_t taken = 0;
    while (taken < continuation && end < in.size()) {
      const auto next = static_cast<unsigned char>(in[end]);
      const bool fits = taken == 0 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
      if (!fits) break;
      ++end;
      ++taken;
    }
    if (continuation > 0 && taken == continuation) {
      out.append(in.substr(i, end - i));
    } else {
      out.append(replacement_character);
    }
    i = end;
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size() && hex_value(in[i + 1]) >= 0 && hex_value(in[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(in[i + 1]) * 16 + hex_value(in[i + 2]));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

// Byte length of the UTF-8 character that starts with `lead` (the text is
// valid UTF-8 here).
std::size_t utf8_length(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte < 0x80) return 1;
  if (byte < 0xE0) return 2;
  if (byte < 0xF0) return 3;
  return 4;
}

// One write call, so that the line is not interleaved with other writers.
// The path is the client's: escaped and cut, so that it cannot forge lines,
// drive the terminal or flood the stream.
void report_first_fallback(std::string_view path) {
  const std::string shown = log_text(path);
  std::string line;
  line.append("Asset `").append(shown).append("` not found; fallback to ").append(shown).append(".html\n");
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A drive ("C:") or network-share or device prefix ("\\server", "\\.") at
// the start of a relative path; empty when there is none.
std::string_view windows_prefix(std::string_view path) {
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return path.substr(0, 2);
  if (path.size() >= 3 && is_separator(path[0]) && is_separator(path[1]) && !is_separator(path[2])) {
    std::size_t end = 2;
    while (end < path.size() && !is_separator(path[end])) ++end;
    return path.substr(0, end);
  }
  return {};
}

struct DecoderRelease {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::string asset_key(std::string_view relative_path) {
  const std::string_view prefix = windows_prefix(relative_path);
  std::string key(prefix);
  std::string_view rest = relative_path.substr(prefix.size());
  bool any_segment = false;
  while (!rest.empty()) {
    const auto end = std::find_if(rest.begin(), rest.end(), is_separator);
    const std::string_view segment = rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
    rest.remove_prefix(std::min(segment.size() + 1, rest.size()));
    if (segment.empty() || segment == ".") continue;
    key.append("/").append(segment);
    any_segment = true;
  }
  if (!any_segment) key += '/';
  return key;
}

std::optional<std::string> read_asset(const AssetTable& table, std::string_view key) {
  const auto stream = table.find(key);
  if (!stream) return std::nullopt;
  const std::unique_ptr<BrotliDecoderState, DecoderRelease> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  constexpr std::size_t buffer_size = 4096;
  std::string body;
  body.reserve(stream->size());
  std::array<std::uint8_t, buffer_size> output;
  std::span<const std::uint8_t> unread = *stream;
  const std::uint8_t* next_in = nullptr;
  std::size_t available_in = 0;
  for (;;) {
    // The stream is read in slices of at most one input buffer, straight
    // from read-only data.
    if (available_in == 0 && !unread.empty()) {
      const std::size_t slice = std::min(buffer_size, unread.size());
      next_in = unread.data();
      available_in = slice;
      unread = unread.subspan(slice);
    }
    std::uint8_t* next_out = output.data();
    std::size_t available_out = output.size();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    body.append(reinterpret_cast<const char*>(output.data()), output.size() - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the entry is not one stream.
        if (available_in != 0 || !unread.empty()) return std::nullopt;
        return body;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (available_in == 0 && unread.empty()) return std::nullopt;
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

Result<ServedAsset> resolve_asset(const AssetTable& table, std::string_view request_path) {
  std::string_view trimmed = request_path;
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);

  std::string path = to_utf8_lossy(percent_decode(trimmed));
  if (path.empty()) {
    path = "index.html";
  } else {
    path.erase(0, utf8_length(path.front()));
  }

  std::string key = asset_key(path);
  std::optional<std::string> body = read_asset(table, key);
  if (!body) {
    report_first_fallback(path);
    key = asset_key(path + ".html");
    body = read_asset(table, key);
  }
  if (!body) {
    key = asset_key(path + "/index.html");
    body = read_asset(table, key);
  }
  if (!body) {
    key = asset_key("index.html");
    body = read_asset(table, key);
  }
  if (!body) return Error{path};

  if (key.ends_with(".html")) *body = to_utf8_lossy(*body);
  ServedAsset served;
  served.content_type = content_type_for(*body, path);
  served.body = std::move(*body);
  return served;
}

}  // namespace ulmix
