#pragma once
// The WebKitGTK web view of a window: its storage in the data folder, its
// settings, the scripts run at the start of every document, the `ipc`
// message channel and the answers to permission requests.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/platform/windows.h"
#include "platform/linux/glib.handle.h"
#include "core/util/url.h"

namespace ulmix::platform {

// One web context per data folder: two contexts over one folder would
// fight over its cookie and storage databases.
class WebContexts {
 public:
  WebKitWebContext* context_for(const framework::WebViewEnvironment& environment);

 private:
  std::map<std::optional<std::filesystem::path>, RefPtr<WebKitWebContext>> contexts_;
};

struct WebViewSetup {
  framework::WebViewEnvironment environment;
  std::vector<std::string> document_start_scripts;
  // Pages of this origin may use cameras, microphones, screen capture and
  // the clipboard; every other permission request is refused.
  std::optional<Url> app_origin;
  // A text posted through window.ipc.postMessage and the web view's address.
  std::function<void(std::string text, std::string document_url)> on_message;
};

class WebView {
 public:
  WebView(WebKitWebContext* context, WebViewSetup setup);
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
  WebKitWebView* view() const { return view_.get(); }

  void load(const std::string& url);
  void evaluate_script(const std::string& script);
  std::string url() const;
  void set_transparent();
  // For the documents loaded from now on.
  void set_document_start_scripts(const std::vector<std::string>& scripts);

 private:
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

  WebViewSetup setup_;
  RefPtr<WebKitUserContentManager> content_;
  RefPtr<WebKitWebView> view_;
  SignalConnection message_connection_;
  SignalConnection permission_connection_;
  SignalConnection load_connection_;
  // Scripts asked for before the first page has committed: evaluated then
  // they would run in the empty document that the first load replaces.
  bool first_page_committed_ = false;
  std::vector<std::string> scripts_before_first_page_;
};

}  // namespace ulmix::platform
