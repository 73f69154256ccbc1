/*
 * Finds the home and XDG base folders through an environment lookup passed in, so tests can supply
 * their own variables; process_environment reads the real ones with getenv. An unset or relative
 * variable falls back to a folder under $HOME, and a missing or relative HOME is the one error.
 */
#include "core/util/xdg_base_folders.h"

#include <cstdlib>
#include <filesystem>

#include "core/util/path_text.h"

namespace ulmix {

Environment process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a null-terminated name, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

Result<std::string> home_folder(const Environment& environment) {
  auto value = environment("HOME");
  if (!value || !path_text::is_absolute(*value)) return Error{"the home folder is not defined: HOME is not set"};
  return *value;
}

Result<std::string> xdg_base_folder(const Environment& environment, std::string_view variable,
                                    std::string_view fallback) {
  if (auto value = environment(variable); value && path_text::is_absolute(*value)) return *value;
  auto home = home_folder(environment);
  if (!home) return home.error();
  // Example: with HOME=/home/u and XDG_DATA_HOME unset, this gives /home/u/.local/share.
  return (std::filesystem::path(*home) / fallback).string();
}

Result<std::string> user_data_folder(const Environment& environment) {
  return xdg_base_folder(environment, "XDG_DATA_HOME", ".local/share");
}

}  // namespace ulmix
