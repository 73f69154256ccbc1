/*
 * Declares GtkPlatform, the final implementation of framework::Platform, whose methods are all
 * overrides. Besides the interface, it carries two pieces of state for its whole lifetime: the web
 * contexts shared by the windows it creates, and the set of global key grabs.
 */
#pragma once
// The desktop under GTK 3 and WebKitGTK 4.1, as the framework's Platform.

#include "framework/platform.h"
#include "platform/linux/gtk.key_grab.h"
#include "platform/linux/wkg.webview.h"

namespace ulmix::platform {

class GtkPlatform final : public framework::Platform {
 public:
  Result<void> init_event_loop() override;
  void run_event_loop(std::function<void()> on_started) override;
  bool post(std::function<void()> work) override;

  Result<std::unique_ptr<framework::NativeWindow>> create_window(
      framework::NativeWindowDescription description) override;
  Result<std::unique_ptr<framework::NativeTray>> create_tray(
      framework::NativeTrayDescription description, framework::NativeTrayCallbacks callbacks) override;

  std::string default_ui_language() override;
  Result<void> register_url_scheme(const framework::SchemeRegistration& registration) override;
  void show_message_dialog(framework::NativeWindow* owner, framework::MessageDialog dialog,
                           std::function<void(bool)> on_answer) override;

  Result<void> open_uri(const std::string& uri) override;
  void show_notification(const framework::DesktopNotification& notification,
                         std::function<void(Result<void>)> on_shown) override;
  std::optional<framework::NativeMonitor> primary_monitor() override;
  std::vector<framework::NativeMonitor> monitors() override;

  Result<void> write_clipboard_text(const std::string& text) override;
  void read_clipboard_text(std::function<void(std::optional<std::string>)> on_text) override;
  void show_file_dialog(framework::NativeWindow* owner, framework::FileDialog dialog,
                        std::function<void(std::optional<std::vector<std::string>>)> on_chosen) override;
  Result<void> grab_key(const std::string& accelerator, std::function<void()> on_pressed) override;
  void release_key(const std::string& accelerator) override;

 private:
  // Passed by reference to each GtkNativeWindow::create, which takes from it the context for the
  // window's environment.
  WebContexts web_contexts_;
  // Holds grabs by accelerator string: grab_key adds one and release_key removes it.
  KeyGrabs key_grabs_;
};

}  // namespace ulmix::platform
