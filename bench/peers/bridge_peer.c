/* The bridge benchmark's peer: a minimal WebKitGTK page that posts a message
 * to a script message handler, which answers by evaluating a script that
 * resolves the page's promise; the page awaits that in a loop for three
 * seconds and posts its count, which this program prints and exits on.
 * Each message carries a call number and the answer names it, as any answer
 * that must reach the right caller does; so, like the host's replies, every
 * answer is a script text the engine has not seen before. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char *page =
    "<!doctype html><html><body><script>"
    "var waiting = {}, calls = 0;"
    "window.answer = function (id, value) { var r = waiting[id]; delete waiting[id]; r(value); };"
    "function call() { return new Promise(function (resolve) { var id = ++calls; waiting[id] = resolve;"
    "  window.webkit.messageHandlers.peer.postMessage(JSON.stringify({cmd: 'get_rooms', id: id})); }); }"
    "var count = 0, started = performance.now();"
    "function next() {"
    "  var elapsed = performance.now() - started;"
    "  if (elapsed >= 3000) {"
    "    window.webkit.messageHandlers.peer.postMessage('done ' + count + ' ' + (elapsed / 1000));"
    "    return;"
    "  }"
    "  call().then(function () { count += 1; next(); });"
    "}"
    "next();"
    "</script></body></html>";

static void on_message(WebKitUserContentManager *manager, WebKitJavascriptResult *result,
                       gpointer view) {
  (void)manager;
  char *text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  if (strncmp(text, "done ", 5) == 0) {
    printf("%s\n", text + 5);
    fflush(stdout);
    g_free(text);
    gtk_main_quit();
    return;
  }
  /* The call number is the value of "id" in {"cmd":"get_rooms","id":N}. */
  const char *id = strstr(text, "\"id\":");
  char script[128];
  snprintf(script, sizeof script, "window.answer(%ld, \"not implemented\")",
           id ? strtol(id + 5, NULL, 10) : 0L);
  g_free(text);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script, -1, NULL, NULL, NULL, NULL,
                                      NULL);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager *manager = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(manager, "peer");
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget *view = webkit_web_view_new_with_user_content_manager(manager);
  g_signal_connect(manager, "script-message-received::peer", G_CALLBACK(on_message), view);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, "http://localhost/");
  gtk_main();
  return 0;
}
