// What the bridge's window commands read from and change on a GtkWindow.

#include <gdk/gdkx.h>

#include <cmath>
#include <string>
#include <tuple>

#include "core/util/utf8.h"
#include "platform/linux/gtk.icon.h"
#include "platform/linux/gtk.main_loop.h"
#include "platform/linux/gtk.monitor.h"
#include "platform/linux/gtk.window.h"

namespace ulmix::platform {
namespace {

// std::lround rounds halves away from zero. For example, 10.5 becomes 11 and -10.5 becomes -11, so
// positions left of or above the screen origin round the same way as positive ones.
int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

// The theme is dark when the settings prefer dark themes or when the theme name, lowered with
// ASCII case folding, contains "dark". A theme named "Example-Dark" folds to "example-dark" and
// gives Theme::dark; with no theme name, only the preference counts.
Theme desktop_theme() {
  gboolean prefer_dark = FALSE;
  GCharsHandle name;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark,
               "gtk-theme-name", name.out(), nullptr);
  GCharsHandle folded(name ? g_ascii_strdown(name.get(), -1) : nullptr);
  bool dark = prefer_dark || (folded && std::string(folded.get()).find("dark") != std::string::npos);
  return dark ? Theme::dark : Theme::light;
}

// gtk_get_current_event_time gives GDK_CURRENT_TIME when no event is being handled. On X11 the
// server's own time is asked for instead, so the move-drag request carries a real timestamp; other
// backends keep GDK_CURRENT_TIME.
guint32 server_time(GdkWindow* window) {
  guint32 time = gtk_get_current_event_time();
  if (time == GDK_CURRENT_TIME && window && GDK_IS_X11_WINDOW(window)) {
    time = gdk_x11_get_server_time(window);
  }
  return time;
}

GdkDevice* pointer_of(GtkWidget* widget) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// On X11 this asks whether the window manager lists the _NET_WM hint. Other backends have no such
// list, so the answer there is true and the request is simply made.
bool window_manager_supports(GtkWidget* widget, const char* hint) {
  GdkScreen* screen = gtk_widget_get_screen(widget);
  if (!GDK_IS_X11_SCREEN(screen)) return true;  // other desktops say nothing
  return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string(hint));
}

// The dialog gets the view's toplevel as its parent only when that toplevel is a GtkWindow; a view
// outside any window gets a dialog with no parent.
void run_print_dialog(WebKitWebView* web_view) {
  auto operation = RefPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(web_view));
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(web_view));
  webkit_print_operation_run_dialog(operation.get(), GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
}

}  // namespace

// GTK's sizes and positions are multiplied by the widget's scale factor, so an 800 by 600 window
// at scale 2 reports 1600 by 1200. Before the window is realized there is no GdkWindow: outer size
// equals inner size, both positions keep their defaults, and fullscreen and minimized stay false.
framework::NativeWindowState GtkNativeWindow::state() {
  GtkWindow* window = window_.get();
  GtkWidget* widget = GTK_WIDGET(window);
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  const double scale = gtk_widget_get_scale_factor(widget);
  framework::NativeWindowState state;
  state.scale_factor = scale;
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  state.inner_size = {width * scale, height * scale};
  state.outer_size = state.inner_size;
  if (gdk_window) {
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gdk_window, &x, &y);
    state.inner_position = {x * scale, y * scale};
    GdkRectangle frame{};
    // The frame extents include the window manager's decorations, so the outer position and size
    // can differ from the inner ones.
    gdk_window_get_frame_extents(gdk_window, &frame);
    state.outer_position = {frame.x * scale, frame.y * scale};
    state.outer_size = {frame.width * scale, frame.height * scale};
    GdkWindowState flags = gdk_window_get_state(gdk_window);
    state.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    state.minimized = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0;
  }
  state.maximized = gtk_window_is_maximized(window);
  state.focused = gtk_window_is_active(window);
  state.decorated = gtk_window_get_decorated(window);
  state.resizable = gtk_window_get_resizable(window);
  // These three come from the stored functions_ mask rather than from the window manager, so they
  // read as last set even before the window is realized.
  state.maximizable = (functions_ & GDK_FUNC_MAXIMIZE) != 0;
  state.minimizable = (functions_ & GDK_FUNC_MINIMIZE) != 0;
  state.closable = (functions_ & GDK_FUNC_CLOSE) != 0;
  state.visible = gtk_widget_get_visible(widget);
  const gchar* title = gtk_window_get_title(window);
  state.title = title ? title : "";
  state.theme = desktop_theme();
  return state;
}

std::optional<framework::NativeMonitor> GtkNativeWindow::current_monitor() {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  if (!gdk_window) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk_window), gdk_window);
  if (!monitor) return std::nullopt;
  return describe_monitor(monitor);
}

void GtkNativeWindow::set_document_start_scripts(std::vector<std::string> scripts) {
  web_view_->set_document_start_scripts(scripts);
}

// Each kind of change is tried in turn against the variant. Flags and actions return their own
// result; the other kinds end in success unless they return an error along the way.
Result<void> GtkNativeWindow::change(const framework::WindowChange& change) {
  GtkWindow* window = window_.get();
  GtkWidget* widget = GTK_WIDGET(window);
  if (const auto* flag = std::get_if<framework::SetWindowFlag>(&change)) {
    return set_flag(flag->flag, flag->on);
  }
  if (const auto* title = std::get_if<framework::SetWindowTitle>(&change)) {
    gtk_window_set_title(window, title->title.c_str());
  } else if (const auto* size = std::get_if<framework::SetWindowSize>(&change)) {
    const auto [width, height] = size_pixels(size->size);
    gtk_window_resize(window, width, height);
  } else if (const auto* limit = std::get_if<framework::SetWindowSizeLimit>(&change)) {
    (limit->largest ? max_size_ : min_size_) = limit->size;
    apply_size_limits();
  } else if (const auto* position = std::get_if<framework::SetWindowPosition>(&change)) {
    // The position is only rounded; it is neither scaled nor bounded to the screens.
    gtk_window_move(window, pixels(position->position.x), pixels(position->position.y));
  } else if (const auto* cursor = std::get_if<framework::SetCursorPosition>(&change)) {
    GdkWindow* gdk_window = gtk_widget_get_window(widget);
    GdkDevice* pointer = pointer_of(widget);
    if (!gdk_window || !pointer) return Error{"setCursorPosition: the window has no pointer to move"};
    int x = 0;
    int y = 0;
    // The requested position is relative to the window's content. Adding the content's screen
    // origin gives the screen coordinate that gdk_device_warp needs.
    gdk_window_get_origin(gdk_window, &x, &y);
    // The place on the screen is a coordinate the window system must hold too.
    const double scale = gtk_widget_get_scale_factor(widget);
    const int screen_x = pixels(bounded_window_coordinate(x + cursor->position.x, scale));
    const int screen_y = pixels(bounded_window_coordinate(y + cursor->position.y, scale));
    gdk_device_warp(pointer, gtk_widget_get_screen(widget), screen_x, screen_y);
  } else if (const auto* icon = std::get_if<framework::SetWindowIcon>(&change)) {
    // The picture is limited by framework::window_icon_largest_side. A PNG that does not decode
    // makes the change fail with the decoder's message.
    auto picture = pixbuf_from_png(icon->png, framework::window_icon_largest_side);
    if (!picture) return Error{"setIcon: " + picture.error().message};
    gtk_window_set_icon(window, picture->get());
  } else if (const auto* cursor_icon = std::get_if<framework::SetCursorIcon>(&change)) {
    // "default" is stored as the empty name, which apply_cursor_style turns into no override, so
    // the page's own cursors show.
    cursor_name_ = cursor_icon->name == "default" ? "" : cursor_icon->name;
    apply_cursor_style();
  } else if (const auto* attention = std::get_if<framework::RequestUserAttention>(&change)) {
    // The urgency hint is on whenever critical holds a value and is cleared otherwise.
    gtk_window_set_urgency_hint(window, attention->critical.has_value());
  } else if (const auto* action = std::get_if<framework::RunWindowAction>(&change)) {
    return run_action(action->action);
  }
  return {};
}

// Flags that need a GdkWindow fail while the window is unrealized. Flags that need a
// window-manager feature fail only when turned on, so turning them off always goes through.
Result<void> GtkNativeWindow::set_flag(framework::WindowFlag flag, bool on) {
  GtkWindow* window = window_.get();
  GtkWidget* widget = GTK_WIDGET(window);
  using framework::WindowFlag;
  switch (flag) {
    case WindowFlag::resizable: gtk_window_set_resizable(window, on); break;
    case WindowFlag::maximizable:
    case WindowFlag::minimizable:
    case WindowFlag::closable: {
      int bit = flag == WindowFlag::maximizable ? GDK_FUNC_MAXIMIZE
                : flag == WindowFlag::minimizable ? GDK_FUNC_MINIMIZE
                                                  : GDK_FUNC_CLOSE;
      // For example, with functions_ holding MAXIMIZE and CLOSE, turning minimizable on ORs in
      // GDK_FUNC_MINIMIZE. Turning closable off then masks GDK_FUNC_CLOSE away, leaving MAXIMIZE
      // and MINIMIZE.
      functions_ = static_cast<GdkWMFunction>(on ? (functions_ | bit) : (functions_ & ~bit));
      // For closable, GTK's deletable property is set as well, so the title bar's close button
      // follows the mask too.
      if (flag == WindowFlag::closable) gtk_window_set_deletable(window, on);
      apply_functions();
      break;
    }
    case WindowFlag::decorations: gtk_window_set_decorated(window, on); break;
    case WindowFlag::always_on_top:
      if (on && !window_manager_supports(widget, "_NET_WM_STATE_ABOVE")) {
        return Error{"setAlwaysOnTop: the window manager cannot keep a window above the others"};
      }
      gtk_window_set_keep_above(window, on);
      break;
    case WindowFlag::content_protected:
      // Turning protection on always fails; turning it off succeeds and changes nothing.
      if (on) return Error{"setContentProtected: this desktop cannot keep a window out of screen captures"};
      break;
    case WindowFlag::fullscreen:
      if (on && !window_manager_supports(widget, "_NET_WM_STATE_FULLSCREEN")) {
        return Error{"setFullscreen: the window manager has no full-screen state"};
      }
      if (on) gtk_window_fullscreen(window); else gtk_window_unfullscreen(window);
      break;
    case WindowFlag::skip_taskbar: gtk_window_set_skip_taskbar_hint(window, on); break;
    case WindowFlag::maximized:
      if (on) gtk_window_maximize(window); else gtk_window_unmaximize(window);
      break;
    case WindowFlag::cursor_grab: {
      GdkWindow* gdk_window = gtk_widget_get_window(widget);
      GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
      if (!seat || !gdk_window) return Error{"setCursorGrab: the window has no pointer to grab"};
      if (!on) {
        gdk_seat_ungrab(seat);
        break;
      }
      // With owner_events TRUE, events for this application's own windows still reach them during
      // the grab. No cursor or event filter is given.
      GdkGrabStatus status = gdk_seat_grab(seat, gdk_window, GDK_SEAT_CAPABILITY_POINTER, TRUE,
                                           nullptr, nullptr, nullptr, nullptr);
      if (status != GDK_GRAB_SUCCESS) return Error{"setCursorGrab: the desktop refused the pointer grab"};
      break;
    }
    case WindowFlag::cursor_visible:
      cursor_hidden_ = !on;
      apply_cursor_style();
      break;
    case WindowFlag::ignore_cursor_events: {
      GdkWindow* gdk_window = gtk_widget_get_window(widget);
      if (!gdk_window) return Error{"setIgnoreCursorEvents: the window is not on the screen yet"};
      if (on) {
        // An empty input region makes the window take no pointer input, so clicks pass through it.
        // Passing null puts back the default input shape covering the whole window.
        Handle<cairo_region_t, cairo_region_destroy> nothing(cairo_region_create());
        gdk_window_input_shape_combine_region(gdk_window, nothing.get(), 0, 0);
      } else {
        gdk_window_input_shape_combine_region(gdk_window, nullptr, 0, 0);
      }
      break;
    }
  }
  return {};
}

Result<void> GtkNativeWindow::run_action(framework::WindowAction action) {
  GtkWindow* window = window_.get();
  GtkWidget* widget = GTK_WIDGET(window);
  switch (action) {
    // This centers the outer frame on the current monitor, then divides by the scale factor to get
    // GTK's units. Example: a monitor at x 0 with width 3840, an outer width of 1600 and scale 2
    // give (0 + (3840 - 1600) / 2) / 2 = 560.
    case framework::WindowAction::center: {
      auto monitor = current_monitor();
      if (!monitor) return Error{"center: the window is on no monitor"};
      auto now = state();
      double scale = now.scale_factor;
      gtk_window_move(window,
                      pixels((monitor->position.x + (monitor->size.width - now.outer_size.width) / 2) / scale),
                      pixels((monitor->position.y + (monitor->size.height - now.outer_size.height) / 2) / scale));
      break;
    }
    case framework::WindowAction::toggle_maximize:
      if (gtk_window_is_maximized(window)) gtk_window_unmaximize(window); else gtk_window_maximize(window);
      break;
    case framework::WindowAction::start_dragging: {
      GdkDevice* pointer = pointer_of(widget);
      GdkWindow* gdk_window = gtk_widget_get_window(widget);
      if (!pointer || !gdk_window) return Error{"startDragging: the window has no pointer to drag with"};
      int x = 0;
      int y = 0;
      gdk_device_get_position(pointer, nullptr, &x, &y);
      // Button 1 and the pointer's current screen position start a move that the window manager
      // carries on, stamped with the time from server_time.
      gtk_window_begin_move_drag(window, 1, x, y, server_time(gdk_window));
      break;
    }
    case framework::WindowAction::print:
      // The print dialog runs a loop of its own: opened after this answer.
      run_when_idle([view = RefPtr<WebKitWebView>::retain(web_view_->view())] { run_print_dialog(view.get()); });
      break;
  }
  return {};
}

// Both limits are sent on every call because gtk_window_set_geometry_hints replaces all earlier
// hints. With neither limit set, null geometry and no hints clear them.
void GtkNativeWindow::apply_size_limits() {
  GdkGeometry limits{};
  int hints = 0;
  if (min_size_) {
    std::tie(limits.min_width, limits.min_height) = size_pixels(*min_size_);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (max_size_) {
    std::tie(limits.max_width, limits.max_height) = size_pixels(*max_size_);
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(window_.get(), nullptr, hints ? &limits : nullptr,
                                static_cast<GdkWindowHints>(hints));
}

// Before realization there is no GdkWindow and nothing is sent; the mask waits in functions_.
void GtkNativeWindow::apply_functions() {
  if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_.get()))) {
    gdk_window_set_functions(gdk_window, functions_);
  }
}

// WebKit sets the pointer's shape from the page's styles at every move, so a
// cursor of the window's own is a style of the page's that wins over them.
void GtkNativeWindow::apply_cursor_style() {
  // A hidden cursor wins over any named one.
  std::string cursor = cursor_hidden_ ? "none" : cursor_name_;
  // An empty sheet empties the style element, so the page's own cursors show again. A name such as
  // "wait" gives "* { cursor: wait !important; }".
  std::string css = cursor.empty() ? "" : "* { cursor: " + cursor + " !important; }";
  // The style element is found by a fixed id and created only once per document. It goes in the
  // head, or in the root element when no head exists yet. WebView::evaluate_script holds the
  // script until the first page has committed.
  web_view_->evaluate_script(
      "(function () { var id = 'ulmix-window-cursor'; var style = document.getElementById(id);"
      " if (!style) { style = document.createElement('style'); style.id = id;"
      " (document.head || document.documentElement).appendChild(style); }"
      " style.textContent = " + javascript_string_literal(css) + "; })();");
}

}  // namespace ulmix::platform
