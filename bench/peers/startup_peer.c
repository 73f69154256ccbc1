/* The start-up benchmark's peer: the least a WebKitGTK program does to show
 * one page, maximised, in one window, with its storage in a data folder. */

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static gboolean on_close(GtkWidget *window, GdkEvent *event, gpointer data) {
  (void)event;
  (void)data;
  gtk_widget_hide(window);
  return TRUE;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    g_printerr("usage: %s URL DATA-FOLDER\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  WebKitWebsiteDataManager *data = webkit_website_data_manager_new(
      "base-data-directory", argv[2], "base-cache-directory", argv[2], NULL);
  WebKitWebContext *context = webkit_web_context_new_with_website_data_manager(data);
  GtkWidget *view = webkit_web_view_new_with_context(context);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Peer");
  gtk_window_set_default_size(GTK_WINDOW(window), 950, 650);
  gtk_window_maximize(GTK_WINDOW(window));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_close), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
