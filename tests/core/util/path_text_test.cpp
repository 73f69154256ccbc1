/*
 * Tests text-only path handling with slash separators: normalize, join and resolve, and the
 * dirname, basename and extname parts.
 */
#include "core/util/path_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ulmix::path_text {
namespace {

TEST(PathText, Normalize) {
  // Empty text gives ".", and a trailing slash is kept. ".." above the root is dropped, while a
  // relative path keeps its leading "..".
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", "."},           {".", "."},          {"./", "./"},         {"/", "/"},
      {"//a//b", "/a/b"},  {"/a/./b/../c", "/a/c"}, {"a/../..", ".."},  {"/../a", "/a"},
      {"a/b/", "a/b/"},    {"../a/../../b", "../../b"}, {"a/..", "."},  {"/a/b/..", "/a"},
  };
  for (const auto& [path, normalized] : cases) EXPECT_EQ(normalize(path), normalized) << path;
}

TEST(PathText, JoinAndResolve) {
  // join normalizes the joined parts, skips empty ones and gives "." when there are none.
  EXPECT_EQ(join({"/a", "b", "../c"}), "/a/c");
  EXPECT_EQ(join({"", ""}), ".");
  EXPECT_EQ(join({"a", "", "b/"}), "a/b/");
  EXPECT_EQ(join({}), ".");
  // resolve starts over at the last absolute part and otherwise prefixes the given directory; a
  // trailing slash is dropped.
  EXPECT_EQ(resolve({"a", "b"}, "/cwd"), "/cwd/a/b");
  EXPECT_EQ(resolve({"/x", "y/"}, "/cwd"), "/x/y");
  EXPECT_EQ(resolve({"/x", "/y", "z"}, "/cwd"), "/y/z");
  EXPECT_EQ(resolve({}, "/cwd"), "/cwd");
  EXPECT_EQ(resolve({"../.."}, "/cwd"), "/");
}

TEST(PathText, Parts) {
  struct Case {
    std::string path;
    std::string dirname;
    std::string basename;
    std::optional<std::string> extname;
  };
  // A trailing slash is ignored, and a leading dot does not start an extension. A trailing dot
  // gives an empty extension rather than none, and ".." has no extension.
  const std::vector<Case> cases{
      {"/a/b/c.txt", "/a/b", "c.txt", "txt"},
      {"/a/b/", "/a", "b", std::nullopt},
      {"a", ".", "a", std::nullopt},
      {"/", "/", "", std::nullopt},
      {"/a", "/", "a", std::nullopt},
      {"", ".", "", std::nullopt},
      {".profile", ".", ".profile", std::nullopt},
      {"x/archive.tar.gz", "x", "archive.tar.gz", "gz"},
      {"x/name.", "x", "name.", ""},
      {"x/..", "x", "..", std::nullopt},
      {"//a//b//", "//a", "b", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dirname(c.path), c.dirname) << c.path;
    EXPECT_EQ(basename(c.path), c.basename) << c.path;
    EXPECT_EQ(extname(c.path), c.extname) << c.path;
  }
  EXPECT_EQ(basename("/a/c.txt", ".txt"), "c");
  // The suffix is kept when it is the whole name.
  EXPECT_EQ(basename("/a/.txt", ".txt"), ".txt");
  EXPECT_TRUE(is_absolute("/a"));
  EXPECT_FALSE(is_absolute("a/b"));
  EXPECT_FALSE(is_absolute(""));
}

}  // namespace
}  // namespace ulmix::path_text
