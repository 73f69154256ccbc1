#include "platform/linux/gtk.window.h"

#include <gdk/gdkx.h>

#include <cmath>
#include <utility>

#include "platform/linux/gtk.icon.h"
#include "platform/linux/gtk.monitor.h"

namespace ulmix::platform {
namespace {

int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

// The buttons the window manager may offer. GDK_FUNC_ALL inverts the
// meaning of the other bits, so the set is always spelled out.
GdkWMFunction functions_for(const framework::NativeWindowAttributes& attributes) {
  int functions = GDK_FUNC_MOVE;
  if (attributes.resizable) functions |= GDK_FUNC_RESIZE;
  if (attributes.minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (attributes.maximizable) functions |= GDK_FUNC_MAXIMIZE;
  if (attributes.closable) functions |= GDK_FUNC_CLOSE;
  return static_cast<GdkWMFunction>(functions);
}

void apply_theme(const std::optional<Theme>& theme) {
  // GTK 3 has one theme preference for the whole program.
  if (!theme) return;
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
               *theme == Theme::dark ? TRUE : FALSE, nullptr);
}

guint32 event_time(GtkWindow* window) {
  guint32 time = gtk_get_current_event_time();
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  // Outside an input event (a request from the page or from a second start)
  // the window manager's focus-stealing rule wants a real timestamp.
  if (time == GDK_CURRENT_TIME && gdk_window && GDK_IS_X11_WINDOW(gdk_window)) {
    time = gdk_x11_get_server_time(gdk_window);
  }
  return time;
}

}  // namespace

Result<std::unique_ptr<GtkNativeWindow>> GtkNativeWindow::create(
    framework::NativeWindowDescription description, WebContexts& contexts) {
  WebViewSetup setup;
  setup.environment = description.environment;
  setup.document_start_scripts = std::move(description.document_start_scripts);
  if (auto origin = Url::parse(description.app_origin_url)) setup.app_origin = std::move(*origin);
  setup.on_message = description.callbacks.on_message;
  auto web_view = std::make_unique<WebView>(contexts.context_for(description.environment),
                                            std::move(setup));
  std::unique_ptr<GtkNativeWindow> window(new GtkNativeWindow(
      std::move(description.callbacks), description.attributes, std::move(web_view)));
  if (description.environment.file_drop_enabled) {
    const auto& callbacks = window->callbacks_;
    window->file_drop_ = std::make_unique<FileDropTarget>(
        window->web_view_->widget(),
        FileDropCallbacks{callbacks.on_file_drop_hovered, callbacks.on_file_dropped,
                          callbacks.on_file_drop_cancelled});
  }
  window->web_view_->load(description.url);
  return window;
}

GtkNativeWindow::GtkNativeWindow(framework::NativeWindowCallbacks callbacks,
                                 const framework::NativeWindowAttributes& attributes,
                                 std::unique_ptr<WebView> web_view)
    : callbacks_(std::move(callbacks)),
      functions_(functions_for(attributes)),
      window_(RefPtr<GtkWindow>::retain(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)))),
      web_view_(std::move(web_view)) {
  gtk_container_add(GTK_CONTAINER(window_.get()), web_view_->widget());
  gtk_widget_show(web_view_->widget());
  connect_signals();
  apply(attributes);
  if (attributes.visible) gtk_widget_show(GTK_WIDGET(window_.get()));
}

GtkNativeWindow::~GtkNativeWindow() {
  connections_.clear();
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void GtkNativeWindow::apply(const framework::NativeWindowAttributes& attributes) {
  GtkWindow* window = window_.get();
  gtk_window_set_title(window, attributes.title.c_str());
  const auto [width, height] = size_pixels(attributes.size);
  gtk_window_set_default_size(window, width, height);
  gtk_window_set_resizable(window, attributes.resizable);
  gtk_window_set_decorated(window, attributes.decorations);
  gtk_window_set_deletable(window, attributes.closable);
  gtk_window_set_keep_above(window, attributes.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, attributes.skip_taskbar);
  if (attributes.fullscreen) gtk_window_fullscreen(window);
  if (attributes.maximized) gtk_window_maximize(window);
  apply_theme(attributes.theme);
  if (attributes.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
      gtk_widget_set_visual(GTK_WIDGET(window), visual);
    }
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    web_view_->set_transparent();
  }
  if (auto icon = pixbuf_from_rgba(attributes.icon); icon) gtk_window_set_icon(window, icon->get());

  min_size_ = attributes.min_size;
  max_size_ = attributes.max_size;
  if (min_size_ || max_size_) apply_size_limits();

  if (attributes.position) {
    gtk_window_move(window, pixels(attributes.position->x), pixels(attributes.position->y));
  }
  if (attributes.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
}

// A web view keeps all of its content area in memory and draws it on the
// event-loop thread, so a window larger than every screen only costs:
// WebKitGTK's web process ends once the area passes 2 GiB (about 23,170
// pixels square), and drawing a few hundred MiB holds the loop for seconds.
// No desktop would show more of it than the screens anyway.
std::pair<int, int> GtkNativeWindow::size_pixels(LogicalSize size) const {
  if (auto extent = screen_extent(gtk_widget_get_display(GTK_WIDGET(window_.get())))) {
    size = size_within(size, *extent);
  }
  return {pixels(size.width), pixels(size.height)};
}

void GtkNativeWindow::connect_signals() {
  GtkWidget* window = GTK_WIDGET(window_.get());
  connections_.push_back(connect(window, "delete-event", &GtkNativeWindow::on_delete, this));
  connections_.push_back(connect(window, "window-state-event", &GtkNativeWindow::on_state, this));
  connections_.push_back(connect(window, "configure-event", &GtkNativeWindow::on_configure, this));
  connections_.push_back(connect(window, "focus-in-event", &GtkNativeWindow::on_focus_in, this));
  connections_.push_back(connect(window, "focus-out-event", &GtkNativeWindow::on_focus_out, this));
  // After GTK's own handler: it makes the GdkWindow and sets its functions.
  connections_.push_back(connect_after(window, "realize", &GtkNativeWindow::on_realize, this));
  connections_.push_back(connect(window, "destroy", &GtkNativeWindow::on_destroy, this));
}

void GtkNativeWindow::report_size(int width, int height) {
  LogicalSize size{static_cast<double>(width), static_cast<double>(height)};
  if (reported_size_ && reported_size_->width == size.width &&
      reported_size_->height == size.height && reported_maximized_ == maximized_) {
    return;
  }
  reported_size_ = size;
  reported_maximized_ = maximized_;
  if (callbacks_.on_resized) callbacks_.on_resized(size, maximized_);
}

void GtkNativeWindow::show() {
  GtkWindow* window = window_.get();
  gtk_widget_show(GTK_WIDGET(window));
  if (hidden_at_) {
    // Once mapped: a position given before is taken as the first placement
    // and shifted by the window manager's frame.
    gtk_window_move(window, pixels(hidden_at_->x), pixels(hidden_at_->y));
    hidden_at_.reset();
  }
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  // Activating an iconified window would restore it, and showing never does.
  if (gdk_window && (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_ICONIFIED)) return;
  gtk_window_present_with_time(window, event_time(window));
}

void GtkNativeWindow::show_maximized() {
  gtk_window_maximize(window_.get());
  show();
}

void GtkNativeWindow::hide() {
  GtkWindow* window = window_.get();
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  if (!maximized_ && gdk_window) {
    // The frame's corner, which is what a move places.
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk_window, &frame);
    hidden_at_ = LogicalPosition{static_cast<double>(frame.x), static_cast<double>(frame.y)};
  }
  gtk_widget_hide(GTK_WIDGET(window));
}

void GtkNativeWindow::minimize() { gtk_window_iconify(window_.get()); }

void GtkNativeWindow::unminimize() { gtk_window_deiconify(window_.get()); }

bool GtkNativeWindow::is_foreground() { return gtk_window_is_active(window_.get()); }

bool GtkNativeWindow::request_foreground() {
  // The window manager answers later, if at all; there is no refusal to see.
  gtk_window_present_with_time(window_.get(), event_time(window_.get()));
  return true;
}

// X11 has no refusal to work around: nothing to prepare.
void GtkNativeWindow::prepare_foreground_retry() {}

void GtkNativeWindow::evaluate_script(const std::string& script) { web_view_->evaluate_script(script); }

std::string GtkNativeWindow::url() { return web_view_->url(); }

void GtkNativeWindow::close() {
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

gboolean GtkNativeWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  bool keep = window->callbacks_.on_close_requested && window->callbacks_.on_close_requested();
  return keep ? TRUE : FALSE;
}

gboolean GtkNativeWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  // A hidden window is withdrawn and its states are not its own: it keeps
  // the maximised state it had for the next show.
  if (event->new_window_state & GDK_WINDOW_STATE_WITHDRAWN) return FALSE;
  window->maximized_ = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  int width = 0;
  int height = 0;
  gtk_window_get_size(window->window_.get(), &width, &height);
  window->report_size(width, height);
  return FALSE;
}

gboolean GtkNativeWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  window->report_size(event->width, event->height);
  LogicalPosition position{static_cast<double>(event->x), static_cast<double>(event->y)};
  if (!window->reported_position_ || window->reported_position_->x != position.x ||
      window->reported_position_->y != position.y) {
    window->reported_position_ = position;
    if (window->callbacks_.on_moved) window->callbacks_.on_moved(position);
  }
  return FALSE;
}

gboolean GtkNativeWindow::on_focus_in(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  if (window->callbacks_.on_focused) window->callbacks_.on_focused();
  return FALSE;
}

gboolean GtkNativeWindow::on_focus_out(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  if (window->callbacks_.on_blurred) window->callbacks_.on_blurred();
  return FALSE;
}

void GtkNativeWindow::on_realize(GtkWidget* widget, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  gdk_window_set_functions(gtk_widget_get_window(widget), window->functions_);
}

void GtkNativeWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  window->destroyed_ = true;
  if (window->callbacks_.on_destroyed) window->callbacks_.on_destroyed();
}

}  // namespace ulmix::platform
