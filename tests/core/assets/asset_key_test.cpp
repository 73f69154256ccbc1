/*
 * Checks how asset_key turns a relative path into a table key, one parameterized case per path.
 * Backslashes become slashes, empty and "." segments go away, a trailing separator is dropped, a
 * leading "/" is added, and ".." stays as text. Drive, share and device prefixes keep their place,
 * so those keys never start with the single slash of a table entry.
 */
#include <gtest/gtest.h>

#include "core/assets/asset_resolver.h"

namespace ulmix {
namespace {

// A path as given and the key expected for it.
struct KeyCase {
  std::string_view relative_path;
  std::string_view key;
};

class AssetKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AssetKeyTest, GivesTheKey) { EXPECT_EQ(asset_key(GetParam().relative_path), GetParam().key); }

// Shown by the cases: "meeting//index.html" collapses to "/meeting/index.html", but
// "meeting/../index.html" keeps its "..", so that key matches no table entry.
INSTANTIATE_TEST_SUITE_P(
    Paths, AssetKeyTest,
    ::testing::Values(
        KeyCase{"meeting/resources/fonts/Montserrat-Regular.ttf", "/meeting/resources/fonts/Montserrat-Regular.ttf"},
        KeyCase{"meeting\\resources\\fonts\\Montserrat-Regular.ttf",
                "/meeting/resources/fonts/Montserrat-Regular.ttf"},
        KeyCase{"meeting/", "/meeting"}, KeyCase{"meeting/./", "/meeting"},
        KeyCase{"meeting//index.html", "/meeting/index.html"},
        KeyCase{"meeting\\/\\index.html", "/meeting/index.html"},
        KeyCase{"meeting/../index.html", "/meeting/../index.html"}, KeyCase{"..", "/.."},
        KeyCase{"./index.html", "/index.html"}, KeyCase{"/index.html", "/index.html"},
        KeyCase{"\\index.html", "/index.html"}, KeyCase{"index.html/", "/index.html"}, KeyCase{"", "/"},
        KeyCase{".", "/"}, KeyCase{"//", "/"}, KeyCase{"/./\\.", "/"}, KeyCase{"...", "/..."},
        KeyCase{".hidden/.DS_Store", "/.hidden/.DS_Store"},
        // Drive, share and device prefixes stay in front as text, so the key
        // matches no entry.
        KeyCase{"C:/index.html", "C:/index.html"}, KeyCase{"c:index.html", "c:/index.html"},
        KeyCase{"C:\\Windows\\win.ini", "C:/Windows/win.ini"}, KeyCase{"C:", "C:/"},
        KeyCase{"//server/share/index.html", "//server/share/index.html"},
        KeyCase{"\\\\server\\share\\index.html", "\\\\server/share/index.html"},
        KeyCase{"\\\\.\\pipe\\ulmix", "\\\\./pipe/ulmix"}, KeyCase{"/\\?\\C:\\index.html", "/\\?/C:/index.html"},
        // Not prefixes: a digit before ":", a colon later on, a separator
        // after the two.
        KeyCase{"1:/index.html", "/1:/index.html"}, KeyCase{"index.html:", "/index.html:"},
        KeyCase{"///index.html", "/index.html"}));

}  // namespace
}  // namespace ulmix
