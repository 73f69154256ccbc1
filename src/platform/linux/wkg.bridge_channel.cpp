#include "platform/linux/wkg.bridge_channel.h"

namespace ulmix::platform {
namespace {

constexpr const char* channel_world = "ulmix-bridge";

// Every frame, page world, at document start: defines the frozen window.ipc.
// Only the top document's texts go anywhere; in a sub-frame window.ipc
// exists and carries nothing. Texts posted before the forwarder listens
// (the order in which the web view starts the two worlds' scripts is not
// fixed) wait for its announcement and then go in order. The mouse-press
// text serves the resizing of windows without decorations; the host
// consumes it.
constexpr const char* page_script = R"js((function () {
  var topFrame = window.parent === window;
  var target = document;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var TextEvent = CustomEvent;
  var forwarderListens = false;
  var waiting = [];
  // Whether the forwarder took the text.
  function forward(text) {
    return !dispatch.call(target, new TextEvent('ulmix-ipc', { detail: text, cancelable: true }));
  }
  function forwardWaiting() {
    forwarderListens = true;
    var texts = waiting;
    waiting = [];
    texts.forEach(forward);
  }
  target.addEventListener('ulmix-ipc-ready', forwardWaiting, { once: true });
  function post(message) {
    if (!topFrame) return;
    var text = String(message);
    if (forwarderListens) {
      forward(text);
      return;
    }
    waiting.push(text);
    if (!forward(waiting[0])) return;
    waiting.shift();
    forwardWaiting();
  }
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({ postMessage: post })
  });
  document.addEventListener('mousedown', function (event) {
    if (event.buttons === 1) post('__WEBVIEW_LEFT_MOUSE_DOWN__');
  });
})();)js";

// The top frame only, in the channel's own world, at document start: the
// one script that can see the message handler. It takes each text event of
// its document, marks it taken and hands the text on.
constexpr const char* forwarder_script = R"js((function () {
  var handler = window.webkit.messageHandlers.ipc;
  document.addEventListener('ulmix-ipc', function (event) {
    if (typeof event.detail !== 'string') return;
    event.preventDefault();
    handler.postMessage(event.detail);
  });
  document.dispatchEvent(new CustomEvent('ulmix-ipc-ready'));
})();)js";

void add_script(WebKitUserContentManager* content, WebKitUserScript* script) {
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

void add_bridge_channel(WebKitUserContentManager* content) {
  add_script(content, webkit_user_script_new(page_script, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                             nullptr));
  add_script(content, webkit_user_script_new_for_world(
                          forwarder_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, channel_world, nullptr,
                          nullptr));
}

void register_bridge_handler(WebKitUserContentManager* content) {
  // Fails only for a name registered before; the manager is the view's own.
  webkit_user_content_manager_register_script_message_handler_in_world(
      content, bridge_message_handler, channel_world);
}

}  // namespace ulmix::platform
