#pragma once
// Path arithmetic of the bridge's Path commands on POSIX paths, as text:
// nothing here looks at the file system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmix::path_text {

// The non-empty parts between slashes, in order.
std::vector<std::string_view> split(std::string_view path);

bool is_absolute(std::string_view path);
// "." and ".." folded, repeated slashes made one; a trailing slash kept;
// "" becomes ".".
std::string normalize(std::string_view path);
// The non-empty parts joined with "/" and normalized; nothing gives ".".
std::string join(const std::vector<std::string>& parts);
// From the right, parts are prepended until one is absolute, then `cwd`;
// normalized without a trailing slash.
std::string resolve(const std::vector<std::string>& parts, std::string_view cwd);
// The folder part: "/a/b/" gives "/a", "a" gives ".", "/" gives "/".
std::string dirname(std::string_view path);
// The last part, without `suffix` when it ends with it (and is not only it).
std::string basename(std::string_view path, std::string_view suffix = {});
// The extension of the last part without its dot; none for "a", ".profile"
// and "..".
std::optional<std::string> extname(std::string_view path);

}  // namespace ulmix::path_text
