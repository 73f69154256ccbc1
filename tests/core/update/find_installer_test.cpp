// The installer of an unpacked ZIP package, chosen on a real folder.

#include "core/update/zip_unpack.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ulmix::update {
namespace {

namespace fs = std::filesystem;

struct Case {
  std::vector<std::string> files;    // regular files at the top level
  std::vector<std::string> folders;  // folders (with an installer inside)
  std::string chosen;                // empty: none
};

// The order of a Windows folder listing, which compares letters without
// regard to case (as upper case); only the top level's regular files count.
TEST(FindInstaller, FirstInTheWindowsListingOrder) {
  const Case cases[] = {
      {{"B.exe", "a.msi"}, {}, "a.msi"},
      {{"setup.msi", "Setup.exe"}, {}, "Setup.exe"},
      {{"_setup.exe", "a.exe"}, {}, "a.exe"},
      {{"setup.exe", "Setup.exe"}, {}, "Setup.exe"},
      {{"Z.msi", "readme.txt", "y.EXE"}, {"a.exe"}, "Z.msi"},
      {{"setup.exe.txt", "notes.msix"}, {"app"}, ""},
  };
  std::string pattern = (fs::temp_directory_path() / "find-installer.XXXXXX").string();
  const fs::path root = ::mkdtemp(pattern.data());
  ::setenv("TMPDIR", root.c_str(), 1);
  for (const Case& c : cases) {
    Result<UpdateFolder> folder = create_update_folder();
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    for (const std::string& name : c.files) std::ofstream(fs::path(folder->path) / name) << "x";
    for (const std::string& name : c.folders) {
      fs::create_directory(fs::path(folder->path) / name);
      std::ofstream(fs::path(folder->path) / name / "0.exe") << "x";
    }
    Result<std::optional<InstallerFile>> found = find_installer(*folder);
    ASSERT_TRUE(found.ok()) << found.error().message;
    std::string chosen = *found ? fs::path((*found)->path).filename().string() : "";
    EXPECT_EQ(chosen, c.chosen) << c.files.front();
    if (*found) {
      EXPECT_EQ((*found)->path, folder->path + "/" + c.chosen);
      EXPECT_EQ((*found)->kind, c.chosen.ends_with(".msi") ? InstallerKind::windows_installer
                                                             : InstallerKind::executable);
    }
  }
  ::unsetenv("TMPDIR");
  fs::remove_all(root);
}

}  // namespace
}  // namespace ulmix::update
