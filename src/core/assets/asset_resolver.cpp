/*
 * Maps a request path to a decoded asset. It normalises the path into a table key, tries up to
 * four keys in turn, and decodes the matching entry's Brotli stream.
 */
#include "core/assets/asset_resolver.h"

#include <brotli/decode.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "core/util/ascii.h"
#include "core/util/log_text.h"
#include "core/util/stderr_line.h"
#include "core/util/utf8.h"

namespace ulmix {
namespace {

// The path is the client's: escaped and cut, so that it cannot forge lines,
// drive the terminal or flood the stream.
void report_first_fallback(std::string_view path) {
  // Both copies of the path in the line are the same escaped text.
  const std::string shown = log_text(path);
  std::string line;
  line.append("Asset `").append(shown).append("` not found; fallback to ").append(shown).append(".html\n");
  write_stderr(line);
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A drive ("C:") or network-share or device prefix ("\\server", "\\.") at
// the start of a relative path; empty when there is none.
std::string_view windows_prefix(std::string_view path) {
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return path.substr(0, 2);
  // Two separators followed by a non-separator begin a share or device prefix, which runs up to
  // the next separator: "\\server\share\a" gives "\\server". Three separators in a row give no
  // prefix.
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

// Keeps any Windows prefix, then joins the segments with "/" and drops empty and "." segments;
// ".." is kept as an ordinary segment. Examples: "a//./b/" gives "/a/b", "C:x" gives "C:/x", and
// "" or "./" gives "/".
std::string asset_key(std::string_view relative_path) {
  const std::string_view prefix = windows_prefix(relative_path);
  std::string key(prefix);
  std::string_view rest = relative_path.substr(prefix.size());
  bool any_segment = false;
  while (!rest.empty()) {
    const auto end = std::find_if(rest.begin(), rest.end(), is_separator);
    const std::string_view segment = rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
    // The last segment has no separator after it, so the minimum keeps the cut inside rest.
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
  // The stored size is a lower guess at the decoded size and saves the first reallocations.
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
    // The bytes are appended before the result is checked, so the output of the final call and of
    // each output-bound call is kept.
    body.append(reinterpret_cast<const char*>(output.data()), output.size() - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the entry is not one stream.
        if (available_in != 0 || !unread.empty()) return std::nullopt;
        return body;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // The decoder wants more input but none is left, so the stream is cut short.
        if (available_in == 0 && unread.empty()) return std::nullopt;
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        // The output buffer filled up; the next pass reuses it from the start.
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

Result<ServedAsset> resolve_asset(const AssetTable& table, std::string_view request_path) {
  std::string_view trimmed = request_path;
  // Only one trailing slash is removed: "/docs//" keeps "/docs/".
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);

  std::string path = to_valid_utf8(percent_decoded(trimmed));
  if (path.empty()) {
    path = "index.html";
  } else {
    // Removes the first whole UTF-8 sequence, normally the leading "/", so no partial character is
    // left behind.
    path.erase(0, utf8_sequence_length(path.front()));
  }

  std::string key = asset_key(path);
  std::optional<std::string> body = read_asset(table, key);
  // The tries are path, path.html, path/index.html and index.html. For "/docs/" the keys are
  // "/docs", "/docs.html", "/docs/index.html" and "/index.html". The line is written only once,
  // after the first miss, even when a later try also misses.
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

  // Only bodies found under an .html key are made valid UTF-8; other types keep their bytes as
  // stored.
  if (key.ends_with(".html")) *body = to_valid_utf8(*body);
  ServedAsset served;
  // Gets the requested path, not the key that matched, so a fallback page is typed using the path
  // it answers.
  served.content_type = content_type_for(*body, path);
  served.body = std::move(*body);
  return served;
}

}  // namespace ulmix
