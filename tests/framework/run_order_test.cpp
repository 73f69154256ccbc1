// Builder::run over a recording platform: the steps of the start in their
// order, and what a failing step leaves undone.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "core/assets/asset_table.h"
#include "core/config/host_config.h"
#include "framework/builder.h"
#include "framework/runtime_fixture.h"
#include "framework/window_description.h"

namespace ulmix::test {
namespace {

// Logs its name and the number of windows at initialisation, and fails with the given message when
// it is non-empty.
class RecordingPlugin : public framework::Plugin {
 public:
  RecordingPlugin(std::string name, std::shared_ptr<CallLog> log, std::string failure = "")
      : name_(std::move(name)), log_(std::move(log)), failure_(std::move(failure)) {}
  std::string_view name() const override { return name_; }
  Result<void> initialize(const framework::AppHandle& app) override {
    log_->push_back("initialize " + name_ + " windows=" + std::to_string(app.window_labels().size()));
    if (!failure_.empty()) return Error{failure_};
    return {};
  }

 private:
  std::string name_;
  std::shared_ptr<CallLog> log_;
  std::string failure_;
};

// Gives each window one start script and ignores messages and events, so the start can go ahead
// with a bridge that logs nothing.
class NoBridge : public framework::Bridge {
 public:
  std::vector<std::string> document_start_scripts(const framework::Window&) override { return {"/* bridge */"}; }
  void receive(const framework::Window&, std::string, std::string) override {}
  void deliver_event(const framework::Window&, std::string_view, const nlohmann::ordered_json&) override {}
};

const AssetTable empty_table{std::span<const AssetTable::Entry>{}};

class Run : public RuntimeFixture {
 protected:
  Context context() {
    Context made = build_context(empty_table).value();
    made.set_distribution_location(Url::parse("http://localhost:5000").value());
    // Armed, the update check would ask the compiled-in update host.
    made.config.updater_active = false;
    return made;
  }

  // A default builder whose platform factory logs "load platform" and hands over owned_platform.
  framework::Builder builder() {
    auto made = framework::Builder::create_default();
    EXPECT_TRUE(made.ok());
    framework::Builder builder = std::move(*made);
    builder.platform([this]() -> Result<std::unique_ptr<framework::Platform>> {
      log->push_back("load platform");
      // Moves owned_platform out, so only the first load receives the platform; the raw pointer in
      // platform stays usable while the runtime owns it.
      return std::unique_ptr<framework::Platform>(std::move(owned_platform));
    });
    return builder;
  }

  void SetUp() override {
    RuntimeFixture::SetUp();
    // The fixture's runtime is not used here: run makes its own.
    owned_platform = std::make_unique<FakePlatform>(log);
    platform = owned_platform.get();
  }

  std::unique_ptr<FakePlatform> owned_platform;
};

// Checks the whole start sequence: plugins initialise in registration order before any window
// exists, the bridge factory runs before main is created, setup already sees main, and the tray is
// made only after the event loop has started.
TEST_F(Run, StepsInOrder) {
  framework::TrayMenu menu;
  menu.add_item("quit", "Выход");
  std::string setup_saw;
  auto b = builder();
  b.plugin(std::make_unique<RecordingPlugin>("first", log))
      .plugin(std::make_unique<RecordingPlugin>("second", log))
      .tray(framework::TrayDescription(std::move(menu)))
      .bridge([this](const framework::AppHandle&, const InvokeKey&) {
        log->push_back("bridge");
        return std::make_unique<NoBridge>();
      })
      .setup([this](const framework::AppHandle& app) -> Result<void> {
        log->push_back("setup, main " + std::string(app.get_window("main") ? "exists" : "missing"));
        return {};
      });
  // run always ends with an Error; with FakePlatform the loop returns at once, giving "the event
  // loop ended".
  Error ended = std::move(b).run(context());
  EXPECT_EQ(ended.message, "the event loop ended");
  EXPECT_EQ(*log, (CallLog{"load platform", "init_event_loop", "initialize first windows=0",
                           "initialize second windows=0", "bridge",
                           "create_window main http://localhost:5000/", "setup, main exists",
                           "run_event_loop", "create_tray"}));
}

// Checks the main window's description that the default builder and context produce, with no setup
// or plugins.
TEST_F(Run, WindowMainAsConfigured) {
  Error ended = builder().run(context());
  EXPECT_EQ(ended.message, "the event loop ended");
  const auto& main = platform->descriptions.at("main");
  EXPECT_EQ(main.url, "http://localhost:5000/");
  const auto& attributes = main.attributes;
  EXPECT_EQ(attributes.title, "Ulmix");
  EXPECT_TRUE(attributes.maximized);
  EXPECT_TRUE(attributes.visible);
  EXPECT_FALSE(attributes.minimizable);
  EXPECT_TRUE(attributes.maximizable);
  EXPECT_TRUE(attributes.closable);
  EXPECT_EQ(attributes.size.width, 950);
  EXPECT_EQ(attributes.size.height, 650);
  ASSERT_TRUE(attributes.min_size);
  EXPECT_EQ(attributes.min_size->width, 950);
  EXPECT_EQ(attributes.min_size->height, 650);
  EXPECT_FALSE(attributes.max_size);
  EXPECT_FALSE(attributes.position);
  EXPECT_EQ(attributes.icon.width, 256u);
  // icon_bytes is the size the fixture expects the context's icon to have; the same picture is
  // reused for the tray below.
  EXPECT_EQ(attributes.icon.pixels.size(), icon_bytes);
  EXPECT_EQ(main.environment.browser_args, "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection");
  // The data folder lies under the data directory the fixture arranges, with the name Ulmix
  // appended.
  EXPECT_EQ(main.environment.data_folder, temp / "data" / "Ulmix");
  EXPECT_TRUE(main.environment.file_drop_enabled);
}

// Without a tray description no tray is requested at all; the result of run is not checked.
TEST_F(Run, NoTrayDescriptionNoIcon) {
  Error ended = builder().run(context());
  EXPECT_EQ(std::count(log->begin(), log->end(), "create_tray"), 0);
}

TEST_F(Run, TrayIconGetsTheContextsPictureAndTheMenu) {
  framework::TrayMenu menu;
  menu.add_item("show", "Показать").add_item("hide", "Скрыть").add_separator().add_item("quit", "Выход");
  auto b = builder();
  b.tray(framework::TrayDescription(std::move(menu)));
  Error ended = std::move(b).run(context());
  EXPECT_EQ(platform->tray_description.picture.pixels.size(), icon_bytes);
  // Four entries, since the separator counts as one.
  EXPECT_EQ(platform->tray_description.menu.size(), 4u);
}

// One row: how to make the start fail, the expected error message, and the calls made before the
// start stopped.
struct FailureCase {
  const char* name;
  std::function<void(FakePlatform&, framework::Builder&, std::shared_ptr<CallLog>)> arrange;
  std::string message;
  CallLog calls;
};

// Each row's log ends at the failing step: a failing plugin stops the second plugin and the
// window, a failing window stops setup, a failing setup stops the event loop, and no row reaches
// the tray.
const FailureCase failure_cases[] = {
    {"plugin_fails",
     [](FakePlatform&, framework::Builder& b, std::shared_ptr<CallLog> log) {
       b.plugin(std::make_unique<RecordingPlugin>("first", log, "no"));
       b.plugin(std::make_unique<RecordingPlugin>("second", log));
     },
     "no", {"load platform", "init_event_loop", "initialize first windows=0"}},
    {"window_fails",
     [](FakePlatform& p, framework::Builder&, std::shared_ptr<CallLog>) { p.window_failure = "no web view"; },
     "no web view", {"load platform", "init_event_loop", "create_window main http://localhost:5000/"}},
    {"setup_fails",
     [](FakePlatform&, framework::Builder& b, std::shared_ptr<CallLog> log) {
       b.setup([log](const framework::AppHandle&) -> Result<void> {
         log->push_back("setup");
         return Error{"setup went wrong"};
       });
     },
     "setup went wrong",
     {"load platform", "init_event_loop", "create_window main http://localhost:5000/", "setup"}},
};

using RunFailure = RuntimeCases<FailureCase>;

// Builds its own platform and builder because arrange needs the FakePlatform before run takes
// ownership of it.
TEST_P(RunFailure, StopsTheStart) {
  auto owned = std::make_unique<FakePlatform>(log);
  FakePlatform& fake = *owned;
  auto made = framework::Builder::create_default();
  ASSERT_TRUE(made.ok());
  framework::Builder b = std::move(*made);
  // owned is captured by reference; the factory runs inside run, while owned is still in scope.
  b.platform([this, &owned]() -> Result<std::unique_ptr<framework::Platform>> {
    log->push_back("load platform");
    return std::unique_ptr<framework::Platform>(std::move(owned));
  });
  framework::TrayMenu menu;
  b.tray(framework::TrayDescription(std::move(menu)));
  // arrange runs before run, so fake still refers to the object held by owned.
  GetParam().arrange(fake, b, log);
  Context context = build_context(empty_table).value();
  context.set_distribution_location(Url::parse("http://localhost:5000").value());
  Error failed = std::move(b).run(std::move(context));
  EXPECT_EQ(failed.message, GetParam().message);
  EXPECT_EQ(*log, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunFailure, ::testing::ValuesIn(failure_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// With XDG_DATA_HOME pointing at a regular file the data folder fails after the event loop is
// initialised and before plugins, window or setup run.
TEST_F(Run, DataFolderThatCannotBeMadeStopsTheStart) {
  std::ofstream(temp / "file") << "not a folder";
  ::setenv("XDG_DATA_HOME", (temp / "file").c_str(), 1);
  auto b = builder();
  b.setup([this](const framework::AppHandle&) -> Result<void> {
    log->push_back("setup");
    return {};
  });
  Error failed = std::move(b).run(context());
  EXPECT_NE(failed.message.find("data folder"), std::string::npos) << failed.message;
  EXPECT_EQ(*log, (CallLog{"load platform", "init_event_loop"}));
}

// When the platform factory fails, its message is returned unchanged and nothing else runs.
TEST_F(Run, PlatformThatCannotLoadStopsTheStart) {
  auto made = framework::Builder::create_default();
  ASSERT_TRUE(made.ok());
  made->platform([]() -> Result<std::unique_ptr<framework::Platform>> {
    return Error{"cannot load the desktop module"};
  });
  Error failed = std::move(*made).run(context());
  EXPECT_EQ(failed.message, "cannot load the desktop module");
}

// run on a thread other than the first ends the process with code 101 and a message containing
// "first thread"; the death test keeps that exit in a child.
TEST_F(Run, OnlyOnTheFirstThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::thread other([this] { Error ignored = builder().run(context()); });
        other.join();
      },
      ::testing::ExitedWithCode(101), "first thread");
}

// One row: a page location, the base it is resolved against, and the expected URL.
struct PageCase {
  const char* page;
  const char* base;
  const char* resolved;  // nullptr: an error
};

// "index.html" resolves to the base's root itself, while other relative paths are appended, an
// absolute path replaces the base's path and a full URL replaces everything; "../src" as base is
// not usable and gives an error.
const PageCase page_cases[] = {
    {"index.html", "http://localhost:5000/", "http://localhost:5000/"},
    {"index.html", "http://localhost:61234", "http://localhost:61234/"},
    {"meeting/index.html", "http://localhost:5000/", "http://localhost:5000/meeting/index.html"},
    {"/meeting?room=123", "http://localhost:5000/", "http://localhost:5000/meeting?room=123"},
    {"./index.html", "http://localhost:5000/", "http://localhost:5000/index.html"},
    {"https://example.com/x", "http://localhost:5000/", "https://example.com/x"},
    {"index.html", "../src", nullptr},
};

class PageResolution : public ::testing::TestWithParam<PageCase> {};

// parse_location is the fixture's helper turning text into a location.
TEST_P(PageResolution, AgainstTheBase) {
  const PageCase& row = GetParam();
  auto resolved = framework::resolve_page(parse_location(row.page), parse_location(row.base));
  if (!row.resolved) {
    EXPECT_FALSE(resolved.ok());
  } else {
    ASSERT_TRUE(resolved.ok()) << resolved.error().message;
    EXPECT_EQ(*resolved, row.resolved);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PageResolution, ::testing::ValuesIn(page_cases));

}  // namespace
}  // namespace ulmix::test
