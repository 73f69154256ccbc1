#pragma once
// The channel through which documents hand texts to the host: the page's
// `window.ipc.postMessage` and, out of every page's reach, the web view's
// message handler `ipc`.
//
// The handler is registered in a script world of its own and only the top
// document runs the script of that world, so that a framed document cannot
// reach the handler at all, not even through window.webkit.messageHandlers:
// every text that arrives was posted by the document the web view shows, and
// the web view's address is the sender's. The top document hands each text
// to that script as a DOM event on its own document, which no other frame
// can dispatch.

#include <webkit2/webkit2.h>

namespace ulmix::platform {

// The name of the message handler, and of the signal detail it raises.
inline constexpr const char* bridge_message_handler = "ipc";

// Registers the handler; once per content manager.
void register_bridge_handler(WebKitUserContentManager* content);
// Adds the channel's two scripts. Called before the bridge's own scripts are
// added, which use window.ipc, and again whenever the scripts are replaced.
void add_bridge_channel(WebKitUserContentManager* content);

}  // namespace ulmix::platform
