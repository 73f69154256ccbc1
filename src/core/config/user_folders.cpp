/*
 * Resolves the names taken by the Path commands into absolute folder paths, using only the given
 * environment and user-dirs text. Base folders come from the XDG helpers and are normalised by
 * folder_path. The app* folders append the application identifier to a base folder. The eight user
 * folders are looked up in the user-dirs.dirs text, with "$HOME" resolved against the home folder.
 * read_user_dirs supplies that text from the config folder, and user_folder accepts it as a
 * parameter so the file is read once and passed in.
 */
#include "core/config/user_folders.h"

#include <array>
#include <fstream>
#include <sstream>

#include "core/util/path_text.h"

namespace ulmix {
namespace {

using namespace std::string_view_literals;

// The list returned by user_folder_names, in this order.
constexpr std::array folder_names{
    "home"sv,     "config"sv,   "data"sv,      "localData"sv,    "cache"sv,    "runtime"sv,
    "temp"sv,     "desktop"sv,  "document"sv,  "download"sv,     "picture"sv,  "video"sv,
    "audio"sv,    "public"sv,   "template"sv,  "appConfig"sv,    "appData"sv,  "appLocalData"sv,
    "appCache"sv, "appLog"sv,
};

// The user folders of user-dirs.dirs, with the variable naming each.
struct UserDir {
  std::string_view name;
  std::string_view variable;
};
// The eight folders that user_folder looks up in user-dirs.dirs, each with its variable there.
constexpr std::array user_dirs_list{
    UserDir{"desktop", "XDG_DESKTOP_DIR"},     UserDir{"document", "XDG_DOCUMENTS_DIR"},
    UserDir{"download", "XDG_DOWNLOAD_DIR"},   UserDir{"picture", "XDG_PICTURES_DIR"},
    UserDir{"video", "XDG_VIDEOS_DIR"},        UserDir{"audio", "XDG_MUSIC_DIR"},
    UserDir{"public", "XDG_PUBLICSHARE_DIR"},  UserDir{"template", "XDG_TEMPLATES_DIR"},
};

// An absolute folder path in its plain form, without a trailing slash.
std::string folder_path(std::string_view absolute) { return path_text::resolve({std::string(absolute)}, "/"); }

// Message form: "the runtime folder is not defined: XDG_RUNTIME_DIR is not set".
Error undefined(std::string_view name, std::string_view why) {
  return Error{"the " + std::string(name) + " folder is not defined: " + std::string(why)};
}

// Errors pass through unchanged; only a successful path is normalised.
Result<std::string> in_plain_form(Result<std::string> folder) {
  if (!folder) return folder;
  return folder_path(*folder);
}

Result<std::string> home(const Environment& environment) { return in_plain_form(home_folder(environment)); }

Result<std::string> base_folder(const Environment& environment, std::string_view variable,
                                std::string_view fallback) {
  return in_plain_form(xdg_base_folder(environment, variable, fallback));
}

// A line `XDG_DESKTOP_DIR="$HOME/Desktop"` of user-dirs.dirs: the value must
// be "$HOME/..." or an absolute path.
std::optional<std::string> user_dir(std::string_view text, std::string_view variable,
                                    const std::string& home_folder) {
  // Every line is examined and a later matching line overwrites an earlier result, so the last
  // valid entry wins.
  std::istringstream lines{std::string(text)};
  std::string line;
  std::optional<std::string> found;
  while (std::getline(lines, line)) {
    std::string_view view(line);
    // The variable name must be followed directly by `="`, so XDG_DESKTOP_DIR2=... does not match
    // XDG_DESKTOP_DIR.
    if (!view.starts_with(variable) || view.substr(variable.size()).substr(0, 2) != "=\"") continue;
    view.remove_prefix(variable.size() + 2);
    // A value without a closing quote is skipped.
    if (view.empty() || view.back() != '"') continue;
    view.remove_suffix(1);
    // Five characters ("$HOME") are replaced by the home folder: "$HOME/Desktop" with home /home/u
    // gives /home/u/Desktop.
    if (view.starts_with("$HOME")) {
      found = folder_path(home_folder + std::string(view.substr(5)));
    } else if (path_text::is_absolute(view)) {
      found = folder_path(view);
    }
  }
  return found;
}

}  // namespace

std::span<const std::string_view> user_folder_names() { return folder_names; }

Result<std::string> user_folder(std::string_view name, std::string_view app_identifier,
                                const Environment& environment,
                                const std::optional<std::string>& user_dirs) {
  const std::string app(app_identifier);
  // Joins folder, application identifier and rest, passing an error straight through. An empty
  // rest gives the application's own folder, and "logs" gives the subfolder used for appLog.
  auto inside = [&](Result<std::string> folder, std::string_view rest) -> Result<std::string> {
    if (!folder) return folder;
    return path_text::join({*folder, app, std::string(rest)});
  };
  if (name == "home") return home(environment);
  if (name == "config") return base_folder(environment, "XDG_CONFIG_HOME", ".config");
  // "data" and "localData" resolve to the same folder, and so do "appData" and "appLocalData"
  // below.
  if (name == "data" || name == "localData") return in_plain_form(user_data_folder(environment));
  if (name == "cache") return base_folder(environment, "XDG_CACHE_HOME", ".cache");
  if (name == "runtime") {
    auto value = environment("XDG_RUNTIME_DIR");
    // An unset or relative XDG_RUNTIME_DIR leaves the runtime folder undefined, and both cases
    // report "not set".
    if (!value || !path_text::is_absolute(*value)) {
      return undefined(name, "XDG_RUNTIME_DIR is not set");
    }
    return folder_path(*value);
  }
  if (name == "temp") {
    auto value = environment("TMPDIR");
    // Temp never fails: an unset or relative TMPDIR falls back to /tmp.
    return value && path_text::is_absolute(*value) ? folder_path(*value) : "/tmp";
  }
  if (name == "appConfig") return inside(base_folder(environment, "XDG_CONFIG_HOME", ".config"), "");
  if (name == "appData" || name == "appLocalData") return inside(in_plain_form(user_data_folder(environment)), "");
  if (name == "appCache") return inside(base_folder(environment, "XDG_CACHE_HOME", ".cache"), "");
  if (name == "appLog") {
    return inside(base_folder(environment, "XDG_STATE_HOME", ".local/state"), "logs");
  }
  for (const UserDir& dir : user_dirs_list) {
    if (dir.name != name) continue;
    // The home folder is required even when the entry is an absolute path, so a missing home fails
    // every user folder.
    auto home_folder = home(environment);
    if (!home_folder) return home_folder.error();
    if (user_dirs) {
      if (auto found = user_dir(*user_dirs, dir.variable, *home_folder)) return *found;
    }
    // Without an entry the desktop folder is ~/Desktop; the others are none.
    if (name == "desktop") return path_text::join({*home_folder, "Desktop"});
    return undefined(name, std::string(dir.variable) + " is not set in user-dirs.dirs");
  }
  // Reached only for a name that no branch or user_dirs_list entry matched.
  return Error{"unknown folder `" + std::string(name) + "`"};
}

// Reads the whole file from the config folder; an undefined config folder or an unopenable file
// gives none.
std::optional<std::string> read_user_dirs(const Environment& environment) {
  auto config = base_folder(environment, "XDG_CONFIG_HOME", ".config");
  if (!config) return std::nullopt;
  std::ifstream file(*config + "/user-dirs.dirs");
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace ulmix
