/*
 * Works out paths as text on "/" separators, without touching the file system. split drops empty
 * parts and normalize folds "." and ".."; join and resolve build on normalize, and extname on
 * basename.
 */
#include "core/util/path_text.h"

namespace ulmix::path_text {
namespace {

std::string_view strip_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    // Empty parts are skipped: "/a//b/" gives {"a", "b"}.
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = is_absolute(path);
  const bool trailing = path.back() == '/';
  std::vector<std::string_view> kept;
  for (std::string_view part : split(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // ".." cancels the name before it unless that is itself "..": "a/../../b" gives "../b". In
      // an absolute path a leading ".." is dropped: "/../a" gives "/a".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(part);
      }
      continue;
    }
    kept.push_back(part);
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result += '/';
    result += kept[i];
  }
  // Example: "a/.." gives "." and "a/../" gives "./".
  if (result.empty()) return trailing ? "./" : ".";
  if (trailing && result != "/") result += '/';
  return result;
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    // Empty parts are skipped, and the join is normalized: {"a", "", "../b"} gives "b".
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(const std::vector<std::string>& parts, std::string_view cwd) {
  std::string combined;
  // Walks from the right and stops once the text is absolute: {"/x", "/y", "z"} gives "/y/z".
  for (auto it = parts.rbegin(); it != parts.rend() && !is_absolute(combined); ++it) {
    if (it->empty()) continue;
    combined = combined.empty() ? *it : *it + "/" + combined;
  }
  if (!is_absolute(combined)) {
    // A relative result is put after cwd, which is used as it is given.
    combined = combined.empty() ? std::string(cwd) : std::string(cwd) + "/" + combined;
  }
  // Trailing slashes go after normalizing, except a lone "/".
  return std::string(strip_trailing_slashes(normalize(combined)));
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  std::string_view trimmed = strip_trailing_slashes(path);
  if (trimmed == "/") return "/";
  std::size_t slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // A slash at index 0 keeps the root, so "/a" gives "/"; "a//b" gives "a".
  std::string_view folder = strip_trailing_slashes(trimmed.substr(0, slash == 0 ? 1 : slash));
  return std::string(folder);
}

std::string basename(std::string_view path, std::string_view suffix) {
  std::string_view trimmed = strip_trailing_slashes(path);
  // The root has no last name.
  if (trimmed == "/") return "";
  std::size_t slash = trimmed.rfind('/');
  std::string_view last = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
  // The suffix goes only when it is shorter than the name: ("a.txt", ".txt") gives "a", and
  // (".txt", ".txt") stays ".txt".
  if (!suffix.empty() && last.size() > suffix.size() && last.ends_with(suffix)) {
    last.remove_suffix(suffix.size());
  }
  return std::string(last);
}

std::optional<std::string> extname(std::string_view path) {
  std::string last = basename(path);
  std::size_t dot = last.rfind('.');
  // ".bashrc" and ".." have no extension; "a.tar.gz" gives "gz", and "a." gives an empty one.
  if (dot == std::string::npos || dot == 0 || last == "..") return std::nullopt;
  return last.substr(dot + 1);
}

}  // namespace ulmix::path_text
