/*
 * Provides recording implementations of the framework's Platform, NativeWindow and NativeTray
 * interfaces for tests. Each backend call a test cares about appends a line to one shared CallLog,
 * and window lines are prefixed with the window's label, e.g. "main.show". FakePlatform keeps the
 * windows it made, their descriptions and the last tray description and callbacks in public
 * fields, so a test can raise backend events by calling those callbacks itself, and can set
 * window_failure or tray_failure to make creation fail. Posted work waits in a mutex-guarded queue
 * and runs only when run_event_loop or run_posted drains it.
 */
#pragma once
// A recording stand-in for the desktop backend. The logic under test here is
// the framework's and the host's own (marks, order, dispatch), which the real
// backend only executes; the real backend is exercised by the desktop tests
// under Xvfb.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/platform.h"

namespace ulmix::test {


// What the fakes were asked to do, in order, shared by platform and windows.
using CallLog = std::vector<std::string>;

class FakeNativeWindow : public framework::NativeWindow {
 public:
  FakeNativeWindow(std::string label, std::shared_ptr<CallLog> log) : label_(std::move(label)), log_(std::move(log)) {}

  void show() override { record("show"); }
  void show_maximized() override { record("show_maximized"); }
  void hide() override { record("hide"); }
  void minimize() override { record("minimize"); }
  void unminimize() override { record("unminimize"); }
  // Reports the flag only; it is set by a granted request_foreground or directly by a test.
  bool is_foreground() override { return foreground; }
  // Every call is logged, refused or not. While refusals is above zero each call uses one up and
  // returns false; e.g. refusals = 1 gives false, then true with foreground set.
  bool request_foreground() override {
    record("request_foreground");
    if (refusals > 0) {
      --refusals;
      return false;
    }
    foreground = true;
    return true;
  }
  void prepare_foreground_retry() override { record("prepare_foreground_retry"); }
  void evaluate_script(const std::string& script) override { record("eval " + script); }
  std::string url() override { return current_url; }
  void close() override { record("close"); }
  // A default-constructed state, whatever the window was asked to do before.
  framework::NativeWindowState state() override { return {}; }
  Result<void> change(const framework::WindowChange&) override {
    record("change");
    return {};
  }
  std::optional<framework::NativeMonitor> current_monitor() override { return std::nullopt; }
  // Only the number of scripts is logged, e.g. "main.set_document_start_scripts 1", not their
  // text.
  void set_document_start_scripts(std::vector<std::string> scripts) override {
    record("set_document_start_scripts " + std::to_string(scripts.size()));
  }

  // Public so tests can set the starting foreground state, the number of refused foreground
  // requests and the URL that url() returns.
  bool foreground = false;
  int refusals = 0;
  std::string current_url;

 private:
  // Prefixes the label so the calls of several windows stay apart in the shared log.
  void record(const std::string& what) { log_->push_back(label_ + "." + what); }
  std::string label_;
  std::shared_ptr<CallLog> log_;
};

class FakeNativeTray : public framework::NativeTray {
 public:
  bool is_embedded() override { return embedded; }
  bool embedded = true;
};

class FakePlatform : public framework::Platform {
 public:
  explicit FakePlatform(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

  Result<void> init_event_loop() override {
    log_->push_back("init_event_loop");
    return {};
  }
  // Runs on_started, then drains the queue, then marks the loop stopped and returns at once, so
  // run returns in a test instead of blocking. Work posted during on_started or by queued work
  // still runs; work posted afterwards is refused.
  void run_event_loop(std::function<void()> on_started) override {
    log_->push_back("run_event_loop");
    running = true;
    on_started();
    run_posted();
    running = false;
    stopped = true;
  }
  bool post(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    // Once the loop has ended, work is refused with false and never queued.
    if (stopped) return false;
    posted_.push_back(std::move(work));
    return true;
  }
  // Runs what was posted, as the loop would.
  void run_posted() {
    // Each item is taken under the lock but run outside it, so work may post further work without
    // deadlock; the loop runs that too and ends only when the queue is empty.
    for (;;) {
      std::function<void()> work;
      {
        std::lock_guard lock(mutex_);
        if (posted_.empty()) return;
        work = std::move(posted_.front());
        posted_.pop_front();
      }
      work();
    }
  }

  Result<std::unique_ptr<framework::NativeWindow>> create_window(
      framework::NativeWindowDescription description) override {
    // Logged before the failure check, so a failed creation still appears in the call log.
    log_->push_back("create_window " + description.label + " " + description.url);
    // On failure nothing is stored in windows or descriptions.
    if (!window_failure.empty()) return Error{window_failure};
    auto window = std::make_unique<FakeNativeWindow>(description.label, log_);
    // A non-owning pointer kept for tests; ownership goes to the caller through the returned
    // unique_ptr.
    windows[description.label] = window.get();
    descriptions[description.label] = std::move(description);
    return std::unique_ptr<framework::NativeWindow>(std::move(window));
  }

  Result<std::unique_ptr<framework::NativeTray>> create_tray(
      framework::NativeTrayDescription description, framework::NativeTrayCallbacks callbacks) override {
    log_->push_back("create_tray");
    // Description and callbacks are stored before the failure check, so they are kept even when
    // the tray fails.
    tray_description = std::move(description);
    tray_callbacks = std::move(callbacks);
    if (!tray_failure.empty()) return Error{tray_failure};
    auto made = std::make_unique<FakeNativeTray>();
    tray = made.get();
    return std::unique_ptr<framework::NativeTray>(std::move(made));
  }

  // Fixed so tests can compare the language passed to windows against "ru-RU".
  std::string default_ui_language() override { return "ru-RU"; }

  Result<void> register_url_scheme(const framework::SchemeRegistration&) override { return {}; }

  void show_message_dialog(framework::NativeWindow*, framework::MessageDialog,
                           std::function<void(bool)> on_answer) override {
    // Answers yes at once, on the calling thread, without showing anything.
    on_answer(true);
  }

  Result<void> open_uri(const std::string& uri) override {
    log_->push_back("open_uri " + uri);
    return {};
  }
  void show_notification(const framework::DesktopNotification& notification,
                         std::function<void(Result<void>)> on_shown) override {
    log_->push_back("show_notification " + notification.title);
    // Reports success synchronously, inside the call.
    on_shown({});
  }
  std::optional<framework::NativeMonitor> primary_monitor() override { return std::nullopt; }
  std::vector<framework::NativeMonitor> monitors() override { return {}; }

  // The clipboard, file chooser and key grabs answer as a desktop without
  // them would: nothing is there, every chooser is cancelled.
  Result<void> write_clipboard_text(const std::string&) override { return {}; }
  // The callbacks below are called synchronously with "nothing there" or "cancelled".
  void read_clipboard_text(std::function<void(std::optional<std::string>)> on_text) override {
    on_text(std::nullopt);
  }
  void show_file_dialog(framework::NativeWindow*, framework::FileDialog,
                        std::function<void(std::optional<std::vector<std::string>>)> on_chosen) override {
    on_chosen(std::nullopt);
  }
  Result<void> grab_key(const std::string&, std::function<void()>) override {
    // Every key grab fails with the same error.
    return Error{"no key grab"};
  }
  void release_key(const std::string&) override {}

  bool running = false;
  bool stopped = false;
  std::string window_failure;
  std::string tray_failure;
  // Keyed by label: a second window with the same label replaces the entry, and an entry stays
  // after its window is destroyed.
  std::map<std::string, FakeNativeWindow*> windows;
  std::map<std::string, framework::NativeWindowDescription> descriptions;
  framework::NativeTrayDescription tray_description;
  framework::NativeTrayCallbacks tray_callbacks;
  // Null until a tray is made successfully.
  FakeNativeTray* tray = nullptr;

 private:
  std::shared_ptr<CallLog> log_;
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace ulmix::test
