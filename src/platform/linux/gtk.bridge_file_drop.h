#pragma once
// Takes the web view's drop target for dragged files: the window reports
// files dragged over it, dropped on it or dragged away again, and the page
// itself receives no dropped file. Other drags (text, links) stay the web
// view's.

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/linux/glib.handle.h"
#include "platform/linux/gtk.main_loop.h"

namespace ulmix::platform {

struct FileDropCallbacks {
  std::function<void(std::vector<std::string> paths)> on_hovered;
  std::function<void(std::vector<std::string> paths)> on_dropped;
  std::function<void()> on_cancelled;
};

class FileDropTarget {
 public:
  FileDropTarget(GtkWidget* web_view, FileDropCallbacks callbacks);
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

 private:
  enum class State { idle, asked_for_hover, hovering, dropping };

  static gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                            guint time, gpointer self);
  static void on_leave(GtkWidget* widget, GdkDragContext* context, guint time, gpointer self);
  static gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                          gpointer self);
  static void on_data(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                      GtkSelectionData* data, guint info, guint time, gpointer self);
  void report_cancelled();

  FileDropCallbacks callbacks_;
  State state_ = State::idle;
  LoopCallback pending_cancel_;
  std::vector<SignalConnection> connections_;
};

}  // namespace ulmix::platform
