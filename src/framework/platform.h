#pragma once
// What the framework needs of the desktop: an event loop on the first thread,
// native windows with their web views, a tray icon, the URL-scheme
// registration and message boxes. The framework is portable and knows the
// desktop only through these interfaces; the GTK/WebKitGTK backend in
// src/platform/linux implements them and is built as a loadable module
// (modules.h) so that the executable itself links no GUI library.
//
// Rules for implementers (the module and the executable may carry separate
// copies of the C++ runtime):
// - every call below is made on the event-loop thread, except Platform::post,
//   which any thread may call;
// - every callback is called by the backend on the event-loop thread;
// - no exception crosses this interface; failures travel as Result;
// - this header stays header-only: the module links nothing of the framework.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/util/result.h"
#include "core/util/window_attributes.h"
#include "core/util/window_geometry.h"

namespace ulmix::framework {

// Bumped whenever anything in this header changes shape, so that an
// executable never drives a module built from another version of it.
inline constexpr int platform_interface_version = 10;

// A picture as rows of red, green, blue, alpha bytes from the top; the pixels
// belong to the caller and outlive the call that takes the view.
struct RgbaImageView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> pixels;  // width * height * 4 bytes
};

// An error for a picture without pixels or whose buffer does not hold
// width * height * 4 bytes.
inline Result<void> check_picture(const RgbaImageView& image) {
  // Rows longer than this overflow the int strides the desktop's image
  // libraries use.
  constexpr std::uint32_t largest_side = 0x7FFFFFFF / 4;
  if (image.width == 0 || image.height == 0 || image.width > largest_side) {
    return Error{"the picture has no pixels"};
  }
  const std::size_t stride = std::size_t{image.width} * 4;
  if (image.pixels.size() != stride * image.height) {
    return Error{"the picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                 " pixels has " + std::to_string(image.pixels.size()) + " bytes"};
  }
  return {};
}

// What the native window is made with, in the order the backend applies it:
// the plain attributes, then the size limits (each only when given), then the
// position (only when given) and centring.
struct NativeWindowAttributes : WindowAttributes {
  LogicalSize size{800, 600};  // content area; also the size after leaving maximized
  std::optional<LogicalSize> min_size;
  std::optional<LogicalSize> max_size;
  std::optional<LogicalPosition> position;
  RgbaImageView icon;
};

// The web view's runtime environment.
struct WebViewEnvironment {
  // Base data and cache folder of the web view's storage; already created by
  // the framework. None: the web view's own default place.
  std::optional<std::filesystem::path> data_folder;
  std::string language;                   // locale name, e.g. "en-US"
  std::optional<std::string> user_agent;  // none: the web view's own
  // The runtime's switches text; a backend whose web view takes no switches
  // (the GTK one) leaves it unread.
  std::string browser_args;
  bool file_drop_enabled = true;
  bool accept_first_mouse = false;
};

// What the backend reports about a window. Unset callbacks are skipped.
struct NativeWindowCallbacks {
  // A text posted by the window's top document (window.ipc.postMessage)
  // with the document's address; framed documents cannot post.
  std::function<void(std::string text, std::string document_url)> on_message;
  // The window system asks to close the window. Return true to keep it (the
  // close is vetoed); false lets the backend destroy the window.
  std::function<bool()> on_close_requested;
  std::function<void()> on_focused;
  std::function<void()> on_blurred;
  // The content size changed; `maximized` says whether the window system now
  // reports the window maximized.
  std::function<void(LogicalSize size, bool maximized)> on_resized;
  std::function<void(LogicalPosition position)> on_moved;
  std::function<void(std::vector<std::string> paths)> on_file_drop_hovered;
  std::function<void(std::vector<std::string> paths)> on_file_dropped;
  std::function<void()> on_file_drop_cancelled;
  // Last call for this window. The framework deletes the NativeWindow object
  // afterwards, from a later turn of the loop, never inside this call.
  std::function<void()> on_destroyed;
};

struct NativeWindowDescription {
  std::string label;
  NativeWindowAttributes attributes;
  std::string url;  // the resolved first page
  WebViewEnvironment environment;
  // Injected at the start of every document in every frame, before any page
  // script, in this order (the bridge's scripts). The backend's own channel
  // script runs before them and defines window.ipc, whose texts reach
  // on_message from the top document only.
  std::vector<std::string> document_start_scripts;
  // The application's own origin (the base URL): its pages may use cameras,
  // microphones, screen capture and the clipboard, whatever the first page.
  std::string app_origin_url;
  NativeWindowCallbacks callbacks;
};

// --- What the bridge's window commands read and change -----------------------

// A monitor in physical pixels.
struct NativeMonitor {
  std::string name;
  LogicalPosition position;
  LogicalSize size;
  double scale_factor = 1;
};

// The window as the window system sees it now; positions and sizes in
// physical pixels.
struct NativeWindowState {
  double scale_factor = 1;
  LogicalPosition inner_position;
  LogicalPosition outer_position;
  LogicalSize inner_size;
  LogicalSize outer_size;
  bool fullscreen = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = false;
  std::string title;
  Theme theme = Theme::light;
};

enum class WindowFlag {
  resizable, maximizable, minimizable, closable, decorations, always_on_top,
  content_protected, fullscreen, skip_taskbar, maximized, cursor_grab, cursor_visible,
  ignore_cursor_events,
};
struct SetWindowFlag { WindowFlag flag; bool on; };
struct SetWindowTitle { std::string title; };
struct SetWindowSize { LogicalSize size; };
// The smallest (or largest) content size; none lifts the limit.
struct SetWindowSizeLimit { bool largest; std::optional<LogicalSize> size; };
struct SetWindowPosition { LogicalPosition position; };
struct SetCursorPosition { LogicalPosition position; };
// A PNG picture of at most window_icon_largest_bytes, read by the PNG
// reader alone (the bytes reach no other picture reader) and refused beyond
// window_icon_largest_side pixels a side before any pixel is decoded.
struct SetWindowIcon { std::vector<std::uint8_t> png; };
inline constexpr std::size_t window_icon_largest_bytes = 4 * 1024 * 1024;
inline constexpr std::uint32_t window_icon_largest_side = 1024;
// A CSS cursor name ("default", "pointer", "text", ...).
struct SetCursorIcon { std::string name; };
// None: the request is withdrawn.
struct RequestUserAttention { std::optional<bool> critical; };
enum class WindowAction { center, toggle_maximize, start_dragging, print };
struct RunWindowAction { WindowAction action; };
using WindowChange = std::variant<SetWindowFlag, SetWindowTitle, SetWindowSize, SetWindowSizeLimit,
                                  SetWindowPosition, SetCursorPosition, SetWindowIcon, SetCursorIcon,
                                  RequestUserAttention, RunWindowAction>;

// One native window with its web view. Owned by the framework; every call on
// the event-loop thread. The framework keeps the visible, maximised and
// minimised marks itself and calls these only when something is to change.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  // Show and activate the window (it stays minimised when it was).
  virtual void show() = 0;
  // Show it in the maximized state (a window hidden while maximized).
  virtual void show_maximized() = 0;
  // Take it off the screen and the taskbar, keeping size, position and state.
  virtual void hide() = 0;
  virtual void minimize() = 0;
  virtual void unminimize() = 0;

  // Whether the window is the desktop's active (foreground) window.
  virtual bool is_foreground() = 0;
  // Ask the desktop to make the window the foreground one; false when refused.
  virtual bool request_foreground() = 0;
  // The step taken before a second foreground request after a refusal (a
  // synthetic key press on some desktops; nothing to do on X11).
  virtual void prepare_foreground_retry() = 0;

  // Hand a script to the web view for the current document; not awaited.
  virtual void evaluate_script(const std::string& script) = 0;
  // The address of the document the web view shows now.
  virtual std::string url() = 0;
  // Destroy the window and its web view (on_destroyed follows).
  virtual void close() = 0;

  // The bridge's window commands. A change the desktop cannot make fails
  // with a text that names the operation.
  virtual NativeWindowState state() = 0;
  virtual Result<void> change(const WindowChange& change) = 0;
  // The monitor the window is on; none while it is on no monitor.
  virtual std::optional<NativeMonitor> current_monitor() = 0;
  // Replaces the scripts later documents run at their start (the current
  // document keeps what it ran).
  virtual void set_document_start_scripts(std::vector<std::string> scripts) = 0;
};

// The tray menu as the backend shows it.
struct NativeTrayMenuItem {
  std::string id;
  std::string title;
};
struct NativeTraySeparator {};
using NativeTrayMenuEntry = std::variant<NativeTrayMenuItem, NativeTraySeparator>;

struct NativeTrayDescription {
  RgbaImageView picture;
  std::string title;                   // the program's name, where a tray names its icons
  std::optional<std::string> tooltip;  // none: no tip text
  std::vector<NativeTrayMenuEntry> menu;
};

struct NativeTrayCallbacks {
  // Button released over the icon: the icon's position and size on screen.
  std::function<void(LogicalPosition, LogicalSize)> on_left_click;
  // Right button released; the backend opens the menu right after this.
  std::function<void(LogicalPosition, LogicalSize)> on_right_click;
  std::function<void(LogicalPosition, LogicalSize)> on_double_click;
  std::function<void(std::string item_id)> on_menu_item;
  // The icon appeared in or left every tray that shows it (a tray or a
  // StatusNotifierItem host was started or stopped).
  std::function<void(bool embedded)> on_embedded_changed;
};

class NativeTray {
 public:
  virtual ~NativeTray() = default;
  // Whether a tray or a StatusNotifierItem host shows the icon now.
  virtual bool is_embedded() = 0;
};

// The desktop side of the URL-scheme registration. The deep-link layer fills
// in this record and what the backend writes (desktop entry, default handler).
struct SchemeRegistration {
  std::string scheme;          // "ulmix"
  std::string description;     // "URL:" + the instance identifier
  std::string executable_path; // resolved path of the running executable
  RgbaImageView icon;
};

enum class MessageDialogKind { info, warning, error };
enum class MessageDialogButtons { ok, ok_cancel, yes_no };

struct MessageDialog {
  std::string title;
  std::string message;
  MessageDialogKind kind = MessageDialogKind::info;
  MessageDialogButtons buttons = MessageDialogButtons::ok;
};

struct DesktopNotification {
  std::string app_name;
  std::string title;
  std::optional<std::string> body;
  std::optional<std::string> icon;  // an icon name or a file path
};

// A file chooser of the bridge's open and save commands.
struct FileDialogFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot, "*" for any
};
enum class FileDialogKind { open, save };
struct FileDialog {
  FileDialogKind kind = FileDialogKind::open;
  std::string title;        // empty: the desktop's own
  bool multiple = false;    // open: several may be chosen
  bool directory = false;   // open: folders, not files
  std::optional<std::string> default_path;  // a folder, or a file to start at
  std::vector<FileDialogFilter> filters;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Make the event loop on the calling thread (the process's first thread)
  // and connect to the display; an error when there is none.
  virtual Result<void> init_event_loop() = 0;
  // Run the event loop; `on_started` is called once from inside the loop
  // before anything else it dispatches. Does not return while the loop runs.
  virtual void run_event_loop(std::function<void()> on_started) = 0;
  // Any thread: queue `work` for the event-loop thread, in call order; works
  // before the loop runs too. False when the loop no longer runs. Only the
  // framework's EventLoop calls it.
  virtual bool post(std::function<void()> work) = 0;

  virtual Result<std::unique_ptr<NativeWindow>> create_window(NativeWindowDescription description) = 0;

  // The reason is the text after "failed to build tray: " when no tray icon
  // can be made (no tray on the screen, for instance).
  virtual Result<std::unique_ptr<NativeTray>> create_tray(NativeTrayDescription description,
                                                          NativeTrayCallbacks callbacks) = 0;

  // Locale name of the user's default user-interface language.
  virtual std::string default_ui_language() = 0;

  // Write the scheme's desktop entry and make it the user's default handler.
  virtual Result<void> register_url_scheme(const SchemeRegistration& registration) = 0;

  // Show a box modal to `owner` (or to nothing); `on_answer` gets true for OK
  // or Yes and false for Cancel, No or a box closed otherwise.
  virtual void show_message_dialog(NativeWindow* owner, MessageDialog dialog,
                                   std::function<void(bool)> on_answer) = 0;

  // --- The bridge's desktop commands ---

  // Hand an address to the desktop's default handler of its scheme; the
  // error is the system's text.
  virtual Result<void> open_uri(const std::string& uri) = 0;
  // Sends a desktop notification under the application's name and returns
  // without waiting for the notification server; `on_shown` gets the outcome
  // once the server answered, or failed to (none runs, it timed out).
  virtual void show_notification(const DesktopNotification& notification,
                                 std::function<void(Result<void>)> on_shown) = 0;
  virtual std::optional<NativeMonitor> primary_monitor() = 0;
  virtual std::vector<NativeMonitor> monitors() = 0;

  // --- The bridge's clipboard, file chooser and global shortcuts ---------

  // Text on the desktop's clipboard (the CLIPBOARD selection).
  virtual Result<void> write_clipboard_text(const std::string& text) = 0;
  // `on_text` gets the clipboard's text, none when it holds no text.
  virtual void read_clipboard_text(std::function<void(std::optional<std::string>)> on_text) = 0;
  // Shows a file chooser modal to `owner` (or to nothing); `on_chosen` gets
  // the chosen paths, none when the chooser was cancelled or closed.
  virtual void show_file_dialog(NativeWindow* owner, FileDialog dialog,
                                std::function<void(std::optional<std::vector<std::string>>)> on_chosen) = 0;
  // Grabs the key of `accelerator` ("<Control><Shift>k") for the whole
  // desktop; `on_pressed` runs at every press. Fails, naming the operation,
  // where the session offers no key grab (Wayland) or refuses this one.
  virtual Result<void> grab_key(const std::string& accelerator, std::function<void()> on_pressed) = 0;
  virtual void release_key(const std::string& accelerator) = 0;
};

}  // namespace ulmix::framework

namespace ulmix::framework {

// File name of the backend module, looked for in the executable's own folder.
inline constexpr const char* platform_module_name = "ulmix-desktop.so";
inline constexpr const char* platform_factory_name = "ulmix_create_platform";
using PlatformFactory = Platform* (*)(int interface_version);

}  // namespace ulmix::framework

// The one symbol the backend module exports: a new Platform, or null when the
// module was built for another interface version. The caller owns the result.
extern "C" __attribute__((visibility("default"))) ulmix::framework::Platform* ulmix_create_platform(
    int interface_version);
