#pragma once
// The user's base folders as the XDG base-directory rules name them, read
// from the environment given, so that nothing here depends on the process's
// own. The paths are as the environment writes them, not normalized.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/result.h"

namespace ulmix {

// The value of an environment variable, none when unset.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;
Environment process_environment();

// $HOME when it holds an absolute path.
Result<std::string> home_folder(const Environment& environment);

// `variable` when it holds an absolute path (the rules ignore relative
// ones), else `fallback` under the home folder.
Result<std::string> xdg_base_folder(const Environment& environment, std::string_view variable,
                                    std::string_view fallback);

// $XDG_DATA_HOME, else ~/.local/share.
Result<std::string> user_data_folder(const Environment& environment);

}  // namespace ulmix
