// install_update on real files and a real started program, with the process
// exit replaced so that the test can see it. update_tool runs the same steps
// with the real exit (install_test.sh).

#include "core/update/install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace ulmix::update {
namespace {

namespace fs = std::filesystem;

// Each test gets its own root, with tmp as TMPDIR and bin as the only PATH entry, so
// install_update makes its folders in tmp and finds only programs put in bin; the exit hook
// records codes instead of ending the process.
class InstallUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "install-test.XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "bin");
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    // An unset PATH is saved as empty so TearDown can still restore it.
    saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (root_ / "bin").c_str(), 1);
    ::unsetenv("SYSTEMROOT");
    request_.exit_process = [this](int code) { exit_codes_.push_back(code); };
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    ::unsetenv("TMPDIR");
    fs::remove_all(root_);
  }

  // A msiexec.exe on PATH that writes its arguments, one a line.
  void add_msiexec() {
    fs::path script = root_ / "bin" / "msiexec.exe";
    // The script writes record.part and then moves it to record, so recorded never reads a
    // half-written file.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << (root_ / "record.part") << "\n/bin/mv "
                          << (root_ / "record.part") << " " << (root_ / "record") << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }

  std::vector<std::string> recorded() {
    // The started program runs apart from the test, so this waits up to about five seconds, 500
    // tries of 10 ms, for its record.
    for (int i = 0; i < 500 && !fs::exists(root_ / "record"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(root_ / "record");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::vector<fs::path> update_folders() {
    std::vector<fs::path> folders;
    for (const auto& item : fs::directory_iterator(root_ / "tmp")) folders.push_back(item.path());
    return folders;
  }

  fs::path root_;
  std::string saved_path_;
  InstallRequest request_;
  std::vector<int> exit_codes_;
};

// Its first eight bytes are the ones package_kind reads as a Windows installer; the rest is
// filler.
const std::vector<std::uint8_t> msi_package = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 'm', 's', 'i'};

TEST_F(InstallUpdate, StartsWindowsInstallerAndEndsTheProcess) {
  add_msiexec();
  Error error = install_update(msi_package, request_);
  EXPECT_EQ(error.message, "");
  EXPECT_EQ(exit_codes_, std::vector<int>{0});

  std::vector<fs::path> folders = update_folders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(std::regex_match(folders[0].filename().string(), std::regex(R"(\.tmp[A-Za-z0-9]{6})")));
  struct stat status;
  ASSERT_EQ(::stat(folders[0].c_str(), &status), 0);
  // The update folder must be private to its owner, 0700 with no other mode bits.
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  fs::path package = folders[0] / ".tmp.msi";
  std::ifstream in(package, std::ios::binary);
  EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), msi_package);

  EXPECT_EQ(recorded(), (std::vector<std::string>{"/i", package.string(), "/passive", "/promptrestart",
                                                   "AUTOLAUNCHAPP=True", "LAUNCHAPPARGS="}));
}

TEST_F(InstallUpdate, FailuresReturnTheirTextAndKeepTheProcess) {
  struct Case {
    std::vector<std::uint8_t> package;
    std::string failure;
  };
  // Unknown packages fail before anything starts, a header-only executable fails when run, and a
  // valid msi fails because bin holds no msiexec.exe.
  const Case cases[] = {
      {{'#', '!', '/', 'b', 'i', 'n'}, "invalid updater binary format"},
      {{}, "invalid updater binary format"},
      {{'M', 'Z', 0x90, 0}, "Exec format error (os error 8)"},
      {msi_package, "No such file or directory (os error 2)"},  // no msiexec.exe on PATH
  };
  for (const Case& c : cases) {
    EXPECT_EQ(install_update(c.package, request_).message, c.failure);
  }
  EXPECT_TRUE(exit_codes_.empty());
  // Each failed attempt still leaves its update folder behind.
  EXPECT_EQ(update_folders().size(), std::size(cases));

  ::setenv("TMPDIR", (root_ / "missing").c_str(), 1);
  // With TMPDIR naming a missing folder, the update folder can't be made and the error comes back
  // as text.
  EXPECT_EQ(install_update(msi_package, request_).message, "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace ulmix::update
