/*
 * Intercepts file drags on a GTK web view and turns them into hover, drop and cancel callbacks.
 * Four drag signals drive one state machine. The first motion of a drag asks for the URI list so
 * the hover can be reported with paths. A drop asks again and marks the state dropping, and
 * on_data hands the decoded paths to whichever callback the state calls for. A leave is not
 * reported at once but queued as an idle callback that a following motion or drop cancels, and
 * drags without a text/uri-list target pass through to the web view untouched.
 */
#include "platform/linux/gtk.bridge_file_drop.h"

#include "platform/linux/glib.handle.h"

namespace ulmix::platform {
namespace {

// GDK interns the same string to the same atom, so every call yields a value that compares equal
// to the drag's targets.
GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }

// True when any target the drag offers is the URI list; drags that only offer text or links give
// false and stay with the web view.
bool carries_files(GdkDragContext* context) {
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list()) return true;
  }
  return false;
}

// Local paths of the dragged URIs; other URIs are left out.
std::vector<std::string> paths_of(GtkSelectionData* data) {
  std::vector<std::string> paths;
  GStrvHandle uris(gtk_selection_data_get_uris(data));
  if (!uris) return paths;
  for (gchar** uri = uris.get(); *uri; ++uri) {
    if (GCharsHandle path(g_filename_from_uri(*uri, nullptr, nullptr)); path) paths.emplace_back(path.get());
  }
  return paths;
}

}  // namespace

FileDropTarget::FileDropTarget(GtkWidget* web_view, FileDropCallbacks callbacks)
    : callbacks_(std::move(callbacks)) {
  // Connected before the web view's own handlers run (theirs are the class
  // handlers), so that a drag of files never reaches the page.
  connections_.push_back(connect(web_view, "drag-motion", &FileDropTarget::on_motion, this));
  connections_.push_back(connect(web_view, "drag-leave", &FileDropTarget::on_leave, this));
  connections_.push_back(connect(web_view, "drag-drop", &FileDropTarget::on_drop, this));
  connections_.push_back(connect(web_view, "drag-data-received", &FileDropTarget::on_data, this));
}

gboolean FileDropTarget::on_motion(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                   guint time, gpointer self) {
  auto* target = static_cast<FileDropTarget*>(self);
  // Returning FALSE lets a drag without files continue to the web view's own handlers.
  if (!carries_files(context)) return FALSE;
  // A motion after a leave means the pointer came back, so the queued cancel is dropped.
  target->pending_cancel_.cancel();
  // Only the first motion of a drag fetches the paths; later motions only renew the copy status,
  // so on_hovered fires once until the drag ends or is cancelled.
  if (target->state_ == State::idle) {
    target->state_ = State::asked_for_hover;
    gtk_drag_get_data(widget, context, uri_list(), time);
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void FileDropTarget::on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer self) {
  auto* target = static_cast<FileDropTarget*>(self);
  if (!carries_files(context)) return;
  // Keeps the web view's class handler from seeing the leave of a file drag.
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK sends a leave right before every drop too: only a leave that no drop
  // follows within this turn of the loop is a cancelled drag.
  if (target->state_ != State::dropping && !target->pending_cancel_.pending()) {
    target->pending_cancel_ = LoopCallback::when_idle([target] { target->report_cancelled(); });
  }
}

void FileDropTarget::report_cancelled() {
  // A drop that began after the leave was queued wins, and no cancel is reported.
  if (state_ == State::dropping) return;
  state_ = State::idle;
  if (callbacks_.on_cancelled) callbacks_.on_cancelled();
}

gboolean FileDropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                 guint time, gpointer self) {
  auto* target = static_cast<FileDropTarget*>(self);
  if (!carries_files(context)) return FALSE;
  target->pending_cancel_.cancel();
  // Set before the data request, so on_data knows the answer belongs to a drop and not a hover.
  target->state_ = State::dropping;
  gtk_drag_get_data(widget, context, uri_list(), time);
  return TRUE;
}

void FileDropTarget::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint,
                             GtkSelectionData* data, guint, guint time, gpointer self) {
  auto* target = static_cast<FileDropTarget*>(self);
  // Data arriving while idle, such as a late hover answer after a cancel, or data for another
  // target is left to the web view.
  if (target->state_ == State::idle || gtk_selection_data_get_target(data) != uri_list()) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths = paths_of(data);
  if (target->state_ == State::dropping) {
    target->state_ = State::idle;
    // Success TRUE and delete FALSE: the drop is accepted as a copy, so the source keeps its
    // files.
    gtk_drag_finish(context, TRUE, FALSE, time);
    if (target->callbacks_.on_dropped) target->callbacks_.on_dropped(std::move(paths));
  } else if (target->state_ == State::asked_for_hover) {
    // Moving past asked_for_hover keeps later motions from asking for the data again.
    target->state_ = State::hovering;
    if (target->callbacks_.on_hovered) target->callbacks_.on_hovered(std::move(paths));
  }
}

}  // namespace ulmix::platform
