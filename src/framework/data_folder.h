#pragma once
// The folder a window's web view keeps its storage in: the user's local
// data folder ($XDG_DATA_HOME, else ~/.local/share) and the application's
// identifier as one more component.

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/util/result.h"

namespace ulmix::framework {

// None when the user's data folder cannot be determined (no usable
// XDG_DATA_HOME and no HOME).
std::optional<std::filesystem::path> web_view_data_folder(std::string_view app_identifier);

// The folder with every missing parent. The folder itself is private to the
// user (mode 0700), and an existing one is made so; its content is left as
// it is.
Result<void> create_data_folder(const std::filesystem::path& folder);

}  // namespace ulmix::framework
