#pragma once
// A GtkWindow holding one web view, made from the framework's description;
// reports closing, focus, size, position and destruction to its callbacks.

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <utility>

#include "core/util/result.h"
#include "framework/platform/windows.h"
#include "platform/linux/glib.handle.h"
#include "platform/linux/gtk.bridge_file_drop.h"
#include "platform/linux/wkg.webview.h"

namespace ulmix::platform {

class GtkNativeWindow final : public framework::NativeWindow {
 public:
  static Result<std::unique_ptr<GtkNativeWindow>> create(framework::NativeWindowDescription description,
                                                         WebContexts& contexts);
  ~GtkNativeWindow() override;

  void show() override;
  void show_maximized() override;
  void hide() override;
  void minimize() override;
  void unminimize() override;
  bool is_foreground() override;
  bool request_foreground() override;
  void prepare_foreground_retry() override;
  void evaluate_script(const std::string& script) override;
  std::string url() override;
  void close() override;

  // The bridge's window commands (gtk.window_commands.cpp).
  framework::NativeWindowState state() override;
  Result<void> change(const framework::WindowChange& change) override;
  std::optional<framework::NativeMonitor> current_monitor() override;
  void set_document_start_scripts(std::vector<std::string> scripts) override;

  GtkWindow* gtk_window() const { return window_.get(); }

 private:
  GtkNativeWindow(framework::NativeWindowCallbacks callbacks, const framework::NativeWindowAttributes& attributes,
                  std::unique_ptr<WebView> web_view);

  void apply(const framework::NativeWindowAttributes& attributes);
  void connect_signals();
  void report_size(int width, int height);
  Result<void> set_flag(framework::WindowFlag flag, bool on);
  Result<void> run_action(framework::WindowAction action);
  void apply_size_limits();
  // A content size as GTK takes it, no larger than the screens.
  std::pair<int, int> size_pixels(LogicalSize size) const;
  void apply_functions();
  // A style sheet of the page's that overrides every cursor; empty for none.
  void apply_cursor_style();

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEventFocus*, gpointer self);
  static void on_realize(GtkWidget* widget, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  framework::NativeWindowCallbacks callbacks_;
  GdkWMFunction functions_;
  RefPtr<GtkWindow> window_;
  std::unique_ptr<WebView> web_view_;
  std::unique_ptr<FileDropTarget> file_drop_;  // with the file-drop handler on
  std::vector<SignalConnection> connections_;
  bool destroyed_ = false;
  bool maximized_ = false;
  std::optional<LogicalSize> reported_size_;
  bool reported_maximized_ = false;
  std::optional<LogicalPosition> reported_position_;
  // Where the window stood when hidden, for the next show.
  std::optional<LogicalPosition> hidden_at_;
  std::optional<LogicalSize> min_size_;
  std::optional<LogicalSize> max_size_;
  std::string cursor_name_;  // empty: the page's own cursors
  bool cursor_hidden_ = false;
};

}  // namespace ulmix::platform
