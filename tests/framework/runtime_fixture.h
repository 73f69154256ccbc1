/*
 * Gives each test a runtime over a FakePlatform that writes into a shared CallLog. SetUp sets the
 * environment before it builds the runtime, and TearDown drops the runtime before it deletes the
 * folder. The fixture keeps a raw pointer to the platform the runtime owns, and through it tests
 * reach each fake window and its callbacks. make_window and make_tray clear the log after
 * creating, so a test's log holds only the calls made after its setup.
 */
#pragma once
// A runtime over the recording fake platform, with HOME and the XDG folders
// in a temporary folder that is removed afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/fake_platform.h"
#include "framework/runtime.h"

namespace ulmix::test {

class RuntimeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "ulmix-framework-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why pattern must be a writable string; a null
    // result ends SetUp with a fatal failure.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    temp = pattern;
    // These three are created as folders named after the variable, while HOME and XDG_DATA_HOME
    // below are only pointed into the folder and not created.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      std::filesystem::create_directories(temp / name);
      ::setenv(name, (temp / name).c_str(), 1);
    }
    ::setenv("HOME", (temp / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
    log = std::make_shared<CallLog>();
    auto owned = std::make_unique<FakePlatform>(log);
    // This pointer is valid only while runtime owns the platform; once TearDown resets runtime it
    // must not be used.
    platform = owned.get();
    runtime = std::make_shared<framework::Runtime>(std::move(owned), nullptr, "Ulmix");
  }

  void TearDown() override {
    // Resetting before remove_all makes sure the runtime and the platform it owns are gone before
    // the folder is deleted.
    runtime.reset();
    std::filesystem::remove_all(temp);
  }

  framework::ResolvedWindow resolved(const std::string& label, bool visible = true, bool maximized = false) {
    framework::ResolvedWindow made;
    made.label = label;
    made.url = "http://localhost:5000/";
    made.attributes.visible = visible;
    made.attributes.maximized = maximized;
    return made;
  }

  framework::Window make_window(const std::string& label, bool visible = true, bool maximized = false) {
    auto window = runtime->create_window_now(resolved(label, visible, maximized));
    EXPECT_TRUE(window.ok()) << (window.ok() ? "" : window.error().message);
    // Dropping the creation's own calls lets a test's expected log list only what its operations
    // did.
    log->clear();
    return *window;
  }

  // at() throws for a label the platform never created instead of adding an empty entry.
  FakeNativeWindow& native(const std::string& label) { return *platform->windows.at(label); }
  framework::NativeWindowCallbacks& callbacks(const std::string& label) {
    return platform->descriptions.at(label).callbacks;
  }

  // The tray icon as the loop's start makes it.
  void make_tray() {
    framework::TrayDescription tray(framework::TrayMenu{}.add_item("show", "Показать"));
    runtime->create_tray_icon(tray, {});
    log->clear();
  }

  std::filesystem::path temp;
  std::shared_ptr<CallLog> log;
  FakePlatform* platform = nullptr;
  std::shared_ptr<framework::Runtime> runtime;
};

// The same over a table of cases.
template <typename Row>
class RuntimeCases : public RuntimeFixture, public ::testing::WithParamInterface<Row> {};

}  // namespace ulmix::test
