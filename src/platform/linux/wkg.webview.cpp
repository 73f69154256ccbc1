/*
 * Builds WebKitGTK contexts and views: contexts are shared per data folder, and each view has its
 * own content manager carrying the bridge channel and the document-start scripts. The view's
 * signals feed bridge messages to the setup's callback, answer permission requests and release the
 * scripts queued before the first page. The constructor registers the handler and adds the scripts
 * before the view exists.
 */
#include "platform/linux/wkg.webview.h"

#include <string>
#include <utility>

#include "platform/linux/wkg.bridge_channel.h"

namespace ulmix::platform {
namespace {

RefPtr<WebKitWebContext> make_context(const framework::WebViewEnvironment& environment) {
  // With no data folder the context uses WebKit's default storage. With a folder, website data,
  // cache and the cookie database all live under it.
  if (!environment.data_folder) return RefPtr<WebKitWebContext>::adopt(webkit_web_context_new());
  const std::string folder = environment.data_folder->string();
  auto data = RefPtr<WebKitWebsiteDataManager>::adopt(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", folder.c_str(),
                   "base-cache-directory", folder.c_str(), nullptr)));
  auto context = RefPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(data.get()));
  // Without a file WebKitGTK keeps cookies in memory only, and the
  // application's sign-in would not outlast a restart.
  const std::string cookies = (*environment.data_folder / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context.get()),
                                               cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return context;
}

void set_language(WebKitWebContext* context, const std::string& language) {
  // An empty language leaves WebKit's own preference.
  if (language.empty()) return;
  const gchar* languages[] = {language.c_str(), nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
}

RefPtr<WebKitSettings> make_settings(const framework::WebViewEnvironment& environment) {
  auto settings = RefPtr<WebKitSettings>::adopt(webkit_settings_new());
  WebKitSettings* raw = settings.get();
  webkit_settings_set_enable_media_stream(raw, TRUE);
  webkit_settings_set_enable_webrtc(raw, TRUE);
  webkit_settings_set_enable_mediasource(raw, TRUE);
  webkit_settings_set_javascript_can_access_clipboard(raw, TRUE);
  if (environment.user_agent) webkit_settings_set_user_agent(raw, environment.user_agent->c_str());
  return settings;
}

bool is_app_page(WebKitWebView* view, const std::optional<Url>& app_origin) {
  const gchar* uri = webkit_web_view_get_uri(view);
  // The result is false when the view has no address yet or when no application origin is set.
  return uri && app_origin && is_same_origin(uri, *app_origin);
}

// Media capture and the clipboard are what the application's pages need;
// geolocation, notifications (the bridge has its own), pointer lock and the
// rest are never granted.
bool is_grantable(WebKitPermissionRequest* request) {
  return WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) ||
         WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request) ||
         WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request);
}

}  // namespace

WebKitWebContext* WebContexts::context_for(const framework::WebViewEnvironment& environment) {
  // Contexts are keyed by data folder, so every environment without one shares a single context.
  // The language is set only when a context is made, so a later environment with the same folder
  // keeps the first language.
  auto& context = contexts_[environment.data_folder];
  if (!context) {
    context = make_context(environment);
    set_language(context.get(), environment.language);
  }
  return context.get();
}

WebView::WebView(WebKitWebContext* context, WebViewSetup setup) : setup_(std::move(setup)) {
  // The handler is registered and the scripts added before the view is made, so they are in place
  // for the view's first document.
  content_ = RefPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  register_bridge_handler(content_.get());
  set_document_start_scripts(setup_.document_start_scripts);
  const std::string message_signal =
      std::string("script-message-received::") + bridge_message_handler;
  message_connection_ = connect(content_.get(), message_signal.c_str(),
                                &WebView::on_script_message, this);

  auto settings = make_settings(setup_.environment);
  view_ = RefPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                   content_.get(), "settings", settings.get(), nullptr)));
  permission_connection_ =
      connect(view_.get(), "permission-request", &WebView::on_permission_request, this);
  load_connection_ = connect(view_.get(), "load-changed", &WebView::on_load_changed, this);
}

void WebView::set_document_start_scripts(const std::vector<std::string>& scripts) {
  // Removing all scripts also removes the bridge channel, so the channel is added back first,
  // ahead of the given scripts that use window.ipc.
  webkit_user_content_manager_remove_all_scripts(content_.get());
  add_bridge_channel(content_.get());
  for (const std::string& source : scripts) {
    Handle<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content_.get(), script.get());
  }
}

void WebView::load(const std::string& url) { webkit_web_view_load_uri(view_.get(), url.c_str()); }

void WebView::evaluate_script(const std::string& script) {
  // Scripts given before the first page commits are kept and later run by on_load_changed in the
  // order they were given.
  if (!first_page_committed_) {
    scripts_before_first_page_.push_back(script);
    return;
  }
  webkit_web_view_evaluate_javascript(view_.get(), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

std::string WebView::url() const {
  const gchar* uri = webkit_web_view_get_uri(view_.get());
  return uri ? uri : "";
}

void WebView::set_transparent() {
  GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view_.get(), &clear);
}

void WebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer self) {
  auto* web_view = static_cast<WebView*>(self);
  // Without a message callback the message is dropped.
  if (!web_view->setup_.on_message) return;
  // WebKitGTK 4.1 hands the message as a WebKitJavascriptResult, not the value.
  GCharsHandle text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
  // A null string becomes empty text, and the sender's address is the view's current address.
  web_view->setup_.on_message(text ? text.get() : "", web_view->url());
}

void WebView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* web_view = static_cast<WebView*>(self);
  // Only the first commit does anything; scripts given after it run at once.
  if (event != WEBKIT_LOAD_COMMITTED || web_view->first_page_committed_) return;
  web_view->first_page_committed_ = true;
  // The flag is set first, so evaluate_script runs each queued script directly instead of queueing
  // it again; std::exchange leaves the queue empty.
  for (const std::string& script : std::exchange(web_view->scripts_before_first_page_, {})) {
    web_view->evaluate_script(script);
  }
}

gboolean WebView::on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer self) {
  auto* web_view = static_cast<WebView*>(self);
  // A permission is granted only for the kinds is_grantable allows and only on a page of the
  // application's origin. Anything else, including a page with no address yet, is denied.
  if (is_grantable(request) && is_app_page(view, web_view->setup_.app_origin)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  // Returning TRUE marks the request as answered here.
  return TRUE;
}

}  // namespace ulmix::platform
