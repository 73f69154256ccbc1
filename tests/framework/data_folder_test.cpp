/*
 * Tests create_data_folder under a fresh temporary root per test: a new folder is made with its
 * parents, an existing one is narrowed to owner-only access and keeps its files, and a regular
 * file in the way gives an error. SetUp sets umask 022 so the modes of parents and files are
 * known, and TearDown restores the old mask and removes the root. mode_of reads permission bits
 * through stat.
 */
#include "framework/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace ulmix::framework {
namespace {

namespace fs = std::filesystem;

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // The 07777 mask drops the file-type bits and keeps permission, setuid, setgid and sticky bits,
  // so results compare directly with values such as 0700.
  return info.st_mode & 07777;
}

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ulmix-data-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the path of the created
    // directory.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Files and folders readable by everyone unless made otherwise.
    old_mask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(old_mask_);
    fs::remove_all(root_);
  }

  fs::path root_;
  mode_t old_mask_ = 0;
};

TEST_F(DataFolder, IsCreatedPrivateWithItsParents) {
  fs::path folder = root_ / "share" / "deeper" / "Ulmix";
  ASSERT_TRUE(create_data_folder(folder).ok());
  // 0700 although umask 022 would give 0755, so the folder's mode is set explicitly rather than
  // left to the mask.
  EXPECT_EQ(mode_of(folder), 0700u);
  // The parents are the user's data folders, made as any program makes them.
  EXPECT_EQ(mode_of(root_ / "share"), 0755u);
}

TEST_F(DataFolder, AnExistingOneIsMadePrivateAndKeepsItsContent) {
  fs::path folder = root_ / "Ulmix";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms(0755));
  std::ofstream(folder / "cookies.sqlite") << "stored";
  ASSERT_TRUE(create_data_folder(folder).ok());
  EXPECT_EQ(mode_of(folder), 0700u);
  std::ifstream stored(folder / "cookies.sqlite");
  std::string content;
  stored >> content;
  EXPECT_EQ(content, "stored");
}

TEST_F(DataFolder, AFileInTheWayIsAFailure) {
  std::ofstream(root_ / "Ulmix") << "a file";
  Result<void> made = create_data_folder(root_ / "Ulmix");
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().message,
            "cannot create the web view's data folder " + (root_ / "Ulmix").string() + ": not a directory");
  // 0666 under umask 022 is 0644, so the failed call left the file's mode untouched.
  EXPECT_EQ(mode_of(root_ / "Ulmix"), 0644u);
  // A path below a regular file fails too, since its parent cannot be created.
  ASSERT_FALSE(create_data_folder(root_ / "Ulmix" / "below").ok());
}

}  // namespace
}  // namespace ulmix::framework
