/*
 * Implements the framework's Platform interface for a GTK desktop by forwarding each call to a
 * free function of the Linux platform layer or to one of its two members. All methods except
 * init_event_loop and post first call expect_main_loop_thread, so they belong on the main-loop
 * thread; post is how other threads hand work to it. Created windows all share web_contexts_, and
 * global key grabs go through key_grabs_. The C entry point at the end builds the platform only
 * when the caller's interface version matches.
 */
#include "platform/linux/gtk.platform.h"

#include "platform/linux/gio.notification.h"
#include "platform/linux/gio.open_uri.h"
#include "platform/linux/gio.scheme_registration.h"
#include "platform/linux/glib.language.h"
#include "platform/linux/gtk.clipboard.h"
#include "platform/linux/gtk.file_dialog.h"
#include "platform/linux/gtk.main_loop.h"
#include "platform/linux/gtk.message_dialog.h"
#include "platform/linux/gtk.monitor.h"
#include "platform/linux/gtk.tray.h"
#include "platform/linux/gtk.window.h"

namespace ulmix::platform {

// Runs before the loop exists, so there is no loop thread to check yet.
Result<void> GtkPlatform::init_event_loop() { return init_main_loop(); }

void GtkPlatform::run_event_loop(std::function<void()> on_started) {
  expect_main_loop_thread();
  run_main_loop(std::move(on_started));
}

// No thread check: this is the way in from other threads, and its result is whatever
// post_to_main_loop reports.
bool GtkPlatform::post(std::function<void()> work) { return post_to_main_loop(std::move(work)); }

Result<std::unique_ptr<framework::NativeWindow>> GtkPlatform::create_window(
    framework::NativeWindowDescription description) {
  expect_main_loop_thread();
  // Every window gets the same shared contexts, from which it takes the one for its environment.
  auto window = GtkNativeWindow::create(std::move(description), web_contexts_);
  if (!window) return window.error();
  // On success, the concrete window is handed back as the framework's base type; an error passes
  // through unchanged.
  return std::unique_ptr<framework::NativeWindow>(std::move(*window));
}

Result<std::unique_ptr<framework::NativeTray>> GtkPlatform::create_tray(
    framework::NativeTrayDescription description, framework::NativeTrayCallbacks callbacks) {
  expect_main_loop_thread();
  auto tray = GtkTray::create(std::move(description), std::move(callbacks));
  if (!tray) return tray.error();
  return std::unique_ptr<framework::NativeTray>(std::move(*tray));
}

std::string GtkPlatform::default_ui_language() {
  expect_main_loop_thread();
  return platform::default_ui_language();
}

Result<void> GtkPlatform::register_url_scheme(const framework::SchemeRegistration& registration) {
  expect_main_loop_thread();
  return write_scheme_registration(registration);
}

void GtkPlatform::show_message_dialog(framework::NativeWindow* owner, framework::MessageDialog dialog,
                                      std::function<void(bool)> on_answer) {
  expect_main_loop_thread();
  // An owner of another NativeWindow type, or a null owner, yields nullptr, so the dialog opens
  // without a parent window.
  auto* gtk_owner = dynamic_cast<GtkNativeWindow*>(owner);
  show_gtk_message_dialog(gtk_owner ? gtk_owner->gtk_window() : nullptr, std::move(dialog),
                          std::move(on_answer));
}

Result<void> GtkPlatform::open_uri(const std::string& uri) {
  expect_main_loop_thread();
  return open_with_default_handler(uri);
}

void GtkPlatform::show_notification(const framework::DesktopNotification& notification,
                                    std::function<void(Result<void>)> on_shown) {
  expect_main_loop_thread();
  send_desktop_notification(notification, std::move(on_shown));
}

std::optional<framework::NativeMonitor> GtkPlatform::primary_monitor() {
  expect_main_loop_thread();
  return platform::primary_monitor();
}

std::vector<framework::NativeMonitor> GtkPlatform::monitors() {
  expect_main_loop_thread();
  return all_monitors();
}

Result<void> GtkPlatform::write_clipboard_text(const std::string& text) {
  expect_main_loop_thread();
  return platform::write_clipboard_text(text);
}

void GtkPlatform::read_clipboard_text(std::function<void(std::optional<std::string>)> on_text) {
  expect_main_loop_thread();
  platform::read_clipboard_text(std::move(on_text));
}

void GtkPlatform::show_file_dialog(
    framework::NativeWindow* owner, framework::FileDialog dialog,
    std::function<void(std::optional<std::vector<std::string>>)> on_chosen) {
  expect_main_loop_thread();
  // As with message dialogs, a non-GTK or null owner leaves the file dialog without a parent.
  auto* gtk_owner = dynamic_cast<GtkNativeWindow*>(owner);
  show_gtk_file_dialog(gtk_owner ? gtk_owner->gtk_window() : nullptr, std::move(dialog),
                       std::move(on_chosen));
}

Result<void> GtkPlatform::grab_key(const std::string& accelerator, std::function<void()> on_pressed) {
  expect_main_loop_thread();
  // The accelerator string is the key under which release_key later finds this grab.
  return key_grabs_.grab(accelerator, std::move(on_pressed));
}

void GtkPlatform::release_key(const std::string& accelerator) {
  expect_main_loop_thread();
  key_grabs_.release(accelerator);
}

}  // namespace ulmix::platform

// C linkage lets a loader look the factory up by name. A version mismatch returns null rather than
// an object of an incompatible layout, and the caller owns the object made with new.
extern "C" ulmix::framework::Platform* ulmix_create_platform(int interface_version) {
  if (interface_version != ulmix::framework::platform_interface_version) return nullptr;
  return new ulmix::platform::GtkPlatform();
}
