/*
 * Tests user_folder, which resolves a named folder through an injected environment lookup. It
 * takes an XDG variable when that holds an absolute path and otherwise falls back to a default
 * under HOME, and it appends the application name for the app folders. Named user folders such as
 * desktop come from an optional user-dirs.dirs text, and each failure is an error naming the
 * missing variable or the unknown folder.
 */
#include "core/config/user_folders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ulmix {
namespace {

// The map is copied into the lambda, so the lookup stays valid after the argument is gone. A name
// that is missing gives nullopt, like an unset variable.
Environment environment(std::map<std::string, std::string> values) {
  return [values](std::string_view name) -> std::optional<std::string> {
    auto found = values.find(std::string(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

std::string folder(std::string_view name, const Environment& env,
                   const std::optional<std::string>& user_dirs = std::nullopt) {
  // Folds success and error into one string, so each case compares against a single expected text.
  auto found = user_folder(name, "Ulmix", env, user_dirs);
  return found ? *found : "error: " + found.error().message;
}

TEST(UserFolders, XdgFoldersAndTheirDefaults) {
  const Environment set = environment({{"HOME", "/home/u"},
                                       {"XDG_CONFIG_HOME", "/x/config"},
                                       {"XDG_DATA_HOME", "/x/data/"},
                                       {"XDG_CACHE_HOME", "/x/cache"},
                                       {"XDG_STATE_HOME", "/x/state"},
                                       {"XDG_RUNTIME_DIR", "/run/user/1"},
                                       {"TMPDIR", "/x/tmp"}});
  // A relative value is not a folder: the default is taken.
  const Environment unset = environment({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "relative"}});
  // Each row gives a name, its result with every variable set and its result with defaults. A
  // trailing slash is dropped (/x/data/ gives /x/data), and localData shares the data folder. temp
  // falls back to /tmp, runtime has no default, and appLog adds logs under the state folder.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases{
      {"home", "/home/u", "/home/u"},
      {"config", "/x/config", "/home/u/.config"},
      {"data", "/x/data", "/home/u/.local/share"},
      {"localData", "/x/data", "/home/u/.local/share"},
      {"cache", "/x/cache", "/home/u/.cache"},
      {"temp", "/x/tmp", "/tmp"},
      {"runtime", "/run/user/1", "error: the runtime folder is not defined: XDG_RUNTIME_DIR is not set"},
      {"appConfig", "/x/config/Ulmix", "/home/u/.config/Ulmix"},
      {"appData", "/x/data/Ulmix", "/home/u/.local/share/Ulmix"},
      {"appLocalData", "/x/data/Ulmix", "/home/u/.local/share/Ulmix"},
      {"appCache", "/x/cache/Ulmix", "/home/u/.cache/Ulmix"},
      {"appLog", "/x/state/Ulmix/logs", "/home/u/.local/state/Ulmix/logs"},
      {"desktop", "/home/u/Desktop", "/home/u/Desktop"},
      {"nope", "error: unknown folder `nope`", "error: unknown folder `nope`"},
  };
  for (const auto& [name, with_variables, with_defaults] : cases) {
    EXPECT_EQ(folder(name, set), with_variables) << name;
    EXPECT_EQ(folder(name, unset), with_defaults) << name;
  }
  // Without HOME no default can be built, so appData fails and names HOME.
  EXPECT_EQ(folder("appData", environment({})), "error: the home folder is not defined: HOME is not set");
}

TEST(UserFolders, UserDirsFile) {
  const Environment env = environment({{"HOME", "/home/u"}});
  const std::string user_dirs =
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Arbeitsfläche\"\n"
      "XDG_DOWNLOAD_DIR=\"/data/downloads\"\n"
      "XDG_MUSIC_DIR=\"relative/music\"\n"
      "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  // $HOME is replaced by the value of HOME. A relative entry such as the music folder counts as
  // unset, and a missing entry names the variable looked for, so audio maps to XDG_MUSIC_DIR and
  // video to XDG_VIDEOS_DIR.
  EXPECT_EQ(folder("desktop", env, user_dirs), "/home/u/Arbeitsfläche");
  EXPECT_EQ(folder("download", env, user_dirs), "/data/downloads");
  EXPECT_EQ(folder("picture", env, user_dirs), "/home/u/Bilder");
  EXPECT_EQ(folder("audio", env, user_dirs),
            "error: the audio folder is not defined: XDG_MUSIC_DIR is not set in user-dirs.dirs");
  EXPECT_EQ(folder("video", env, user_dirs),
            "error: the video folder is not defined: XDG_VIDEOS_DIR is not set in user-dirs.dirs");
}

}  // namespace
}  // namespace ulmix
