// How the runtime makes windows and delivers their events and the tray's.

#include <gtest/gtest.h>

#include <fstream>

#include "framework/runtime_fixture.h"

namespace ulmix::test {
namespace {

// Records page events as the bridge would receive them.
class RecordingBridge : public framework::Bridge {
 public:
  // Each call is logged as one line, so tests can check the order of page deliveries against
  // handler calls.
  explicit RecordingBridge(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  // One script per window, naming its label, so a test can see which window's scripts were passed
  // on.
  std::vector<std::string> document_start_scripts(const framework::Window& window) override {
    return {"/* start of " + window.label() + " */"};
  }
  void receive(const framework::Window& window, std::string text, std::string url) override {
    log_->push_back("receive " + window.label() + " " + text + " " + url);
  }
  void deliver_event(const framework::Window& window, std::string_view event,
                     const nlohmann::ordered_json& payload) override {
    log_->push_back("event " + window.label() + " " + std::string(event) + " " + payload.dump());
  }

 private:
  std::shared_ptr<CallLog> log_;
};

using Runtime = RuntimeFixture;

// The page learns of the close first; the handler's keep_open verdict then keeps the window.
TEST_F(Runtime, CloseIsAnnouncedToThePageBeforeTheHandlers) {
  runtime->set_bridge(std::make_unique<RecordingBridge>(log));
  runtime->set_window_handlers({[this](framework::WindowEvent event) {
    // The handler stays out of every other event by answering undecided.
    if (!std::holds_alternative<framework::CloseRequested>(event.kind)) return framework::CloseVerdict::undecided;
    log->push_back("handler " + event.window.label());
    return framework::CloseVerdict::keep_open;
  }});
  make_window("main");
  EXPECT_TRUE(callbacks("main").on_close_requested());
  EXPECT_EQ(*log, (CallLog{"event main velmo://close-requested null", "handler main"}));
}

using framework::CloseVerdict;

// One row: the verdicts of the handlers in order, and whether the window must be kept.
struct VetoCase {
  const char* name;
  std::vector<CloseVerdict> answered_by_handler;
  bool kept;
};

// The first answer other than undecided decides; with no handlers, or only undecided ones, the
// window closes.
const VetoCase veto_cases[] = {
    {"no_handler_closes", {}, false},
    {"undecided_handler_closes", {CloseVerdict::undecided}, false},
    {"keep_open_keeps", {CloseVerdict::keep_open}, true},
    {"let_close_closes", {CloseVerdict::let_close}, false},
    {"first_answer_wins_keep", {CloseVerdict::keep_open, CloseVerdict::let_close}, true},
    {"first_answer_wins_close", {CloseVerdict::let_close, CloseVerdict::keep_open}, false},
    {"later_handler_can_keep", {CloseVerdict::undecided, CloseVerdict::keep_open}, true},
};

using Veto = RuntimeCases<VetoCase>;

// Each handler answers its verdict only for close requests, so other events never decide anything.
TEST_P(Veto, TakesTheFirstAnswer) {
  std::vector<framework::WindowEventHandler> handlers;
  for (CloseVerdict answer : GetParam().answered_by_handler) {
    handlers.push_back([answer](framework::WindowEvent event) {
      return std::holds_alternative<framework::CloseRequested>(event.kind) ? answer : CloseVerdict::undecided;
    });
  }
  runtime->set_window_handlers(std::move(handlers));
  make_window("main");
  // on_close_requested returns true exactly when the window is kept.
  EXPECT_EQ(callbacks("main").on_close_requested(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, Veto, ::testing::ValuesIn(veto_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// An event raised while a handler runs is queued and delivered after the handler returns, so
// handlers are never re-entered; depth would reach 2 otherwise.
TEST_F(Runtime, EventsRaisedInsideAHandlerWaitForIt) {
  int depth = 0;
  runtime->set_window_handlers({[&](framework::WindowEvent event) {
    ++depth;
    EXPECT_EQ(depth, 1) << "handler re-entered";
    CloseVerdict answer = CloseVerdict::undecided;
    if (std::holds_alternative<framework::CloseRequested>(event.kind)) {
      log->push_back("close");
      // As a backend does when hiding takes the focus away.
      callbacks("main").on_blurred();
      answer = CloseVerdict::keep_open;
      log->push_back("close done");
    } else if (std::holds_alternative<framework::Blurred>(event.kind)) {
      log->push_back("blurred");
    }
    --depth;
    return answer;
  }});
  make_window("main");
  EXPECT_TRUE(callbacks("main").on_close_requested());
  // "blurred" comes after "close done", though the blur was raised before it.
  EXPECT_EQ(*log, (CallLog{"close", "close done", "blurred"}));
}

// Window and tray events share one queue: a tray event raised inside a window handler waits for
// it, and a window event raised inside a tray handler waits for that handler too.
TEST_F(Runtime, TrayAndWindowEventsWaitForEachOthersHandlers) {
  runtime->set_window_handlers({[&](framework::WindowEvent event) {
    if (std::holds_alternative<framework::Focused>(event.kind)) {
      log->push_back("window focused");
      // The id is free text here; no tray handler matches it against known ids.
      platform->tray_callbacks.on_menu_item("from window handler");
      log->push_back("window handler done");
    } else if (std::holds_alternative<framework::Blurred>(event.kind)) {
      log->push_back("window blurred");
    }
    return CloseVerdict::undecided;
  }});
  runtime->set_tray_handlers({[&](const framework::AppHandle&, framework::TrayEvent event) {
    const auto* chosen = std::get_if<framework::TrayMenuItemChosen>(&event.kind);
    log->push_back("tray " + (chosen ? chosen->item_id : std::string("click")));
    if (!chosen) {
      // As a backend does when hiding takes the focus away.
      callbacks("main").on_blurred();
      log->push_back("tray handler done");
    }
  }});
  make_window("main");
  make_tray();
  callbacks("main").on_focused();
  platform->tray_callbacks.on_left_click({1, 2}, {3, 4});
  // Expected order: the tray item waits for the window handler, and the blur raised in the tray
  // click waits for the tray handler.
  EXPECT_EQ(*log, (CallLog{"window focused", "window handler done", "tray from window handler", "tray click",
                           "tray handler done", "window blurred"}));
}

// Each window event reaches the bridge as a page event with a JSON payload, and a page message is
// passed to receive with its text and URL.
TEST_F(Runtime, PageEventsOfTheWindow) {
  runtime->set_bridge(std::make_unique<RecordingBridge>(log));
  make_window("main");
  auto& on = callbacks("main");
  on.on_focused();
  on.on_blurred();
  on.on_resized({950, 650}, false);
  on.on_file_drop_hovered({"/tmp/a b"});
  on.on_file_dropped({"/tmp/a b", "/tmp/c"});
  on.on_file_drop_cancelled();
  on.on_message("{\"cmd\":1}", "http://localhost:5000/");
  // Events without data carry a null payload; the resize sizes are serialised as floating-point
  // numbers, and file paths travel as a "paths" array.
  EXPECT_EQ(*log, (CallLog{
                      "event main velmo://focus null",
                      "event main velmo://blur null",
                      "event main velmo://resize {\"height\":650.0,\"width\":950.0}",
                      "event main velmo://file-drop-hover {\"paths\":[\"/tmp/a b\"]}",
                      "event main velmo://file-drop {\"paths\":[\"/tmp/a b\",\"/tmp/c\"]}",
                      "event main velmo://file-drop-cancelled null",
                      "receive main {\"cmd\":1} http://localhost:5000/",
                  }));
}

// The description carries the data folder, which exists by then, the platform's language and the
// bridge's start scripts for this window.
TEST_F(Runtime, WindowGetsDataFolderLanguageAndScripts) {
  runtime->set_bridge(std::make_unique<RecordingBridge>(log));
  make_window("main");
  const auto& description = platform->descriptions.at("main");
  EXPECT_EQ(description.environment.data_folder, temp / "data" / "Ulmix");
  EXPECT_TRUE(std::filesystem::is_directory(temp / "data" / "Ulmix"));
  EXPECT_EQ(description.environment.language, "ru-RU");
  EXPECT_EQ(description.document_start_scripts, CallLog{"/* start of main */"});
  EXPECT_EQ(description.url, "http://localhost:5000/");
}

// Creates the missing parents of XDG_DATA_HOME, and a later window reuses the folder without
// clearing its content.
TEST_F(Runtime, DataFolderIsMadeWithItsParentsAndKeptWhenThere) {
  auto data = temp / "deep" / "er" / "data";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  make_window("main");
  EXPECT_TRUE(std::filesystem::is_directory(data / "Ulmix"));
  std::ofstream(data / "Ulmix" / "kept") << "stored";
  ASSERT_TRUE(runtime->create_window_now(resolved("second")).ok());
  EXPECT_TRUE(std::filesystem::exists(data / "Ulmix" / "kept"));
}

// Without XDG_DATA_HOME the folder lies in .local/share under the home directory, here the test's
// temp/home.
TEST_F(Runtime, DataFolderFromHomeWithoutXdgDataHome) {
  ::unsetenv("XDG_DATA_HOME");
  make_window("main");
  EXPECT_TRUE(std::filesystem::is_directory(temp / "home" / ".local" / "share" / "Ulmix"));
}

// Under a regular file the folder cannot be made; the window then fails before the backend is
// asked, and it is not entered in the table.
TEST_F(Runtime, DataFolderThatCannotBeMadeFailsTheWindow) {
  std::ofstream(temp / "file") << "not a folder";
  ::setenv("XDG_DATA_HOME", (temp / "file" / "data").c_str(), 1);
  auto window = runtime->create_window_now(resolved("main"));
  ASSERT_FALSE(window.ok());
  EXPECT_NE(window.error().message.find("data folder"), std::string::npos) << window.error().message;
  EXPECT_TRUE(platform->windows.empty()) << "no native window without its data folder";
  EXPECT_FALSE(runtime->find_window("main"));
}

// The backend's error message is passed on unchanged, and the failed window is not entered in the
// table.
TEST_F(Runtime, NativeFailureFailsTheWindow) {
  platform->window_failure = "no display";
  auto window = runtime->create_window_now(resolved("main"));
  ASSERT_FALSE(window.ok());
  EXPECT_EQ(window.error().message, "no display");
  EXPECT_FALSE(runtime->find_window("main"));
}

TEST_F(Runtime, LabelsAreUnique) {
  make_window("main");
  auto again = runtime->create_window_now(resolved("main"));
  ASSERT_FALSE(again.ok());
  // A second window with a taken label fails with this exact message.
  EXPECT_EQ(again.error().message, "a window with label `main` already exists");
}

// On destruction the window leaves the table at once, but its native object is released by posted
// work rather than inside the backend's callback.
TEST_F(Runtime, DestroyedWindowLeavesTheTable) {
  framework::Window window = make_window("main");
  callbacks("main").on_destroyed();
  EXPECT_FALSE(runtime->find_window("main"));
  EXPECT_NE(window.core()->native(), nullptr) << "deleted inside the backend's callback";
  platform->run_posted();
  EXPECT_EQ(window.core()->native(), nullptr);
  // Runs after the native object is gone; the handle stays usable and the call still succeeds.
  EXPECT_TRUE(window.show().ok()) << "a handle outliving its window is harmless";
}

// A tray failure is printed to stderr with the prefix "failed to build tray: " instead of being
// returned, and the runtime carries on without a tray.
TEST_F(Runtime, TrayFailureIsReportedAndTheHostRunsOn) {
  platform->tray_failure = "no system tray on the screen";
  ::testing::internal::CaptureStderr();
  framework::TrayDescription tray(framework::TrayMenu{}.add_item("quit", "Выход"));
  runtime->create_tray_icon(tray, {});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "failed to build tray: no system tray on the screen\n");
  EXPECT_FALSE(runtime->tray_icon_shown());
}

// Each tray event carries the tray's id; menu choices also carry the chosen item's id.
TEST_F(Runtime, TrayEventsCarryTheIdentifier) {
  std::vector<framework::TrayEvent> seen;
  runtime->set_tray_handlers({[&](const framework::AppHandle&, framework::TrayEvent event) {
    seen.push_back(std::move(event));
  }});
  framework::TrayDescription tray(framework::TrayMenu{}
                                      .add_item("show", "Показать")
                                      .add_item("hide", "Скрыть")
                                      .add_separator()
                                      .add_item("quit", "Выход"));
  runtime->create_tray_icon(tray, {});
  ASSERT_EQ(platform->tray_description.menu.size(), 4u);
  // The separator becomes the third native entry, and no tooltip is passed when none is set.
  EXPECT_TRUE(std::holds_alternative<framework::NativeTraySeparator>(platform->tray_description.menu[2]));
  EXPECT_FALSE(platform->tray_description.tooltip);
  platform->tray_callbacks.on_menu_item("hide");
  platform->tray_callbacks.on_double_click({1, 2}, {3, 4});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].tray_id, tray.id());
  EXPECT_EQ(std::get<framework::TrayMenuItemChosen>(seen[0].kind).item_id, "hide");
  EXPECT_TRUE(std::holds_alternative<framework::TrayDoubleClick>(seen[1].kind));
}

// emit delivers to every window in creation order through the bridge, then to the host listeners
// of that event in registration order; the listener of another event is not called.
TEST_F(Runtime, EmitReachesEveryWindowAndTheHostListenersOfThatEventAlone) {
  runtime->set_bridge(std::make_unique<RecordingBridge>(log));
  make_window("main");
  make_window("second");
  runtime->listen("velmo://update", [this](const nlohmann::json& payload) {
    log->push_back("host first " + payload.dump());
  });
  runtime->listen("velmo://update", [this](const nlohmann::json&) { log->push_back("host second"); });
  runtime->listen("velmo://other", [this](const nlohmann::json&) { log->push_back("host other"); });
  runtime->handle().emit("velmo://update", {{"a", 1}});
  EXPECT_EQ(*log, (CallLog{"event main velmo://update {\"a\":1}",
                           "event second velmo://update {\"a\":1}", "host first {\"a\":1}",
                           "host second"}));
}

// Each id is 16 alphanumeric characters, and two trays made one after the other get different ids.
TEST(TrayDescription, IdentifierIsSixteenCharactersOfTheAlphabetAndFresh) {
  framework::TrayDescription first{framework::TrayMenu{}};
  framework::TrayDescription second{framework::TrayMenu{}};
  for (const auto* tray : {&first, &second}) {
    ASSERT_EQ(tray->id().size(), 16u);
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    for (char c : tray->id()) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << tray->id();
  }
  EXPECT_NE(first.id(), second.id());
}

}  // namespace
}  // namespace ulmix::test
