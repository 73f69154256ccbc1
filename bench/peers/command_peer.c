/* The command benchmark's peer: a minimal WebKitGTK page that does the page
 * side of a bridge command as the host's reply protocol has it (a callback
 * property on window per command, drawn as a random id; a JSON record posted
 * to a message handler) and a C side that answers each record with the same
 * kind of reply script the host evaluates (it looks for the callback
 * property, calls it with the value, or warns). The page awaits that in a
 * loop for three seconds and posts its count, which this program prints. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char *page =
    "<!doctype html><html><body><script>"
    "function call(message) { return new Promise(function (resolve) {"
    "  var id = window.crypto.getRandomValues(new Uint32Array(1))[0], name = '_' + id;"
    "  Object.defineProperty(window, name, { value: function (value) {"
    "    Reflect.deleteProperty(window, name); resolve(value); }, writable: false, configurable: true });"
    "  window.webkit.messageHandlers.peer.postMessage(JSON.stringify({cmd: 'velmo', callback: id,"
    "    __velmoModule: 'App', message: message})); }); }"
    "var count = 0, started = performance.now();"
    "function next() {"
    "  var elapsed = performance.now() - started;"
    "  if (elapsed >= 3000) {"
    "    window.webkit.messageHandlers.peer.postMessage('done ' + count + ' ' + (elapsed / 1000));"
    "    return;"
    "  }"
    "  call({cmd: 'getAppVersion'}).then(function () { count += 1; next(); });"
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
  const char *id = strstr(text, "\"callback\":");
  unsigned long n = id ? strtoul(id + 11, NULL, 10) : 0;
  g_free(text);
  char script[512];
  snprintf(script, sizeof script,
           "\n    if (window[\"_%lu\"]) {\n      window[\"_%lu\"](\"2.2.4\")\n    } else {\n"
           "      console.warn(\"[VELMO] Couldn't find callback id %lu in window. This happens when the "
           "page was reloaded while the host was still running an asynchronous operation.\")\n    }",
           n, n, n);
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
