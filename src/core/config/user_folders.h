#pragma once
// The user's folders as a Linux desktop names them (the XDG base and user
// folders), and the application's own folders inside them, named by the
// application identifier. Read from the environment given, so that nothing
// here depends on the process's own.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/util/result.h"
#include "core/util/xdg_base_folders.h"

namespace ulmix {

// The folder names the Path commands take: "home", "config", "data",
// "localData", "cache", "runtime", "temp", "desktop", "document",
// "download", "picture", "video", "audio", "public", "template", and the
// application's folders "appConfig", "appData", "appLocalData", "appCache",
// "appLog".
std::span<const std::string_view> user_folder_names();

// The folder's absolute path. Fails for an unknown name ("unknown folder
// `x`") and for a folder the session does not define (no home folder, no
// runtime folder, a user folder that user-dirs.dirs leaves out).
// `user_dirs` is the text of $XDG_CONFIG_HOME/user-dirs.dirs (none: missing).
Result<std::string> user_folder(std::string_view name, std::string_view app_identifier,
                                const Environment& environment,
                                const std::optional<std::string>& user_dirs);

// The text of the user-dirs.dirs file of `environment`, none when missing.
std::optional<std::string> read_user_dirs(const Environment& environment);

}  // namespace ulmix
