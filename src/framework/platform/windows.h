#pragma once
// Native windows with their web views, and the monitors they stand on.
// One area of the platform interface (framework/platform.h, whose rules
// hold here too).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/util/result.h"
#include "core/util/window_attributes.h"
#include "core/util/window_geometry.h"
#include "framework/platform/picture.h"

namespace ulmix::framework {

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

class WindowPlatform {
 public:
  virtual Result<std::unique_ptr<NativeWindow>> create_window(NativeWindowDescription description) = 0;
  // Locale name of the user's default user-interface language.
  virtual std::string default_ui_language() = 0;
  virtual std::optional<NativeMonitor> primary_monitor() = 0;
  virtual std::vector<NativeMonitor> monitors() = 0;

 protected:
  ~WindowPlatform() = default;
};

}  // namespace ulmix::framework
