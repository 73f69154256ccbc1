/* A window at the top left of the screen whose whole area drags the files
 * named on the command line (as text/uri-list), for the file-drop case:
 * xdotool presses the button here and releases it over the host's window. */
#include <gtk/gtk.h>

static char **files;

static void on_get(GtkWidget *widget, GdkDragContext *context, GtkSelectionData *data,
                   guint info, guint time, gpointer user) {
  (void)widget, (void)context, (void)info, (void)time, (void)user;
  GPtrArray *uris = g_ptr_array_new_with_free_func(g_free);
  for (char **file = files; *file; ++file) g_ptr_array_add(uris, g_filename_to_uri(*file, NULL, NULL));
  g_ptr_array_add(uris, NULL);
  gtk_selection_data_set_uris(data, (gchar **)uris->pdata);
  g_ptr_array_free(uris, TRUE);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  files = argv + 1;
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
  GtkWidget *box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  GtkTargetEntry target = {"text/uri-list", 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_get), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
