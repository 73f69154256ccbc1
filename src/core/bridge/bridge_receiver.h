#pragma once
// The host's end of the bridge: every text a document posts is checked and
// handled here, on the event-loop thread, in the order the texts arrive.

#include <functional>
#include <string>
#include <string_view>

#include "core/util/line_rate_limit.h"
#include "core/util/stderr_line.h"
#include "core/bridge/bridge_record.h"
#include "core/bridge/bridge_reply.h"
#include "core/bridge/invoke_key.h"
#include "core/bridge/module_dispatcher.h"

namespace ulmix {

struct BridgeMessage {
  std::string_view text;
  std::string_view document_url;  // the sending document's current address
  std::string_view window_label;
};

class BridgeReceiver {
 public:
  // Whether a document address belongs to the application (the base URL's
  // scheme, host and port).
  using OriginCheck = std::function<bool(std::string_view url)>;
  // Hands a "plugin:" command to the plug-in `name`; false when no plug-in
  // has that name. A plug-in answers, or not, through the Responder.
  using PluginRoute = std::function<bool(std::string_view name, std::string_view command,
                                         const CommandRecord&, const Responder&)>;
  // Application commands; unset when the application registers none.
  using ApplicationCommands =
      std::function<void(const CommandRecord&, const CommandOrigin&, const Responder&)>;
  // Receives a complete line (line break included) for standard error.
  using Diagnostics = std::function<void(std::string_view line)>;

  struct Parts {
    const InvokeKey* key;
    OriginCheck is_application_origin;
    const ModuleDispatcher* modules;
    PluginRoute plugins;
    ApplicationCommands application;
    Diagnostics diagnostics = write_stderr;
    // When a line of the diagnostics is written (they are rate-limited).
    std::function<LineRateLimit::Clock::time_point()> clock = LineRateLimit::Clock::now;
  };

  explicit BridgeReceiver(Parts parts) : parts_(std::move(parts)) {}

  // `reply_to` evaluates a script in the window that sent the text. Throws
  // nothing: a record whose handling fails is dropped with a line on the
  // diagnostics.
  void receive(const BridgeMessage& message, const ScriptSink& reply_to) const;

 private:
  void handle(const BridgeMessage& message, const ScriptSink& reply_to) const;
  void drop(const std::string& line) const noexcept;

  Parts parts_;
  // A page can post records with a wrong key as fast as it likes; the lines
  // saying so are written a few a second. Touched on the receiving thread
  // alone, as every text is handled there.
  mutable LineRateLimit wrong_key_lines_{3, 3};
};

// The mouse texts of the channel script ("__WEBVIEW_LEFT_MOUSE_DOWN__" on a
// primary-button press; "__WEBVIEW_MOUSE_MOVE__" it no longer posts, but any
// page may still post either). They are consumed before any command handling.
bool is_mouse_text(std::string_view text);

}  // namespace ulmix
