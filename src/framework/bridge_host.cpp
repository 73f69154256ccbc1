/*
 * Carries documents' posted texts, start scripts and page events between the pages and the host.
 * ScriptBridge builds the start scripts for each document. It passes posted texts to a
 * BridgeReceiver, which checks them against the invoke key and the application's origin. It turns
 * page events, listener changes and window-table changes into scripts evaluated in the affected
 * windows. Module commands go through a ModuleDispatcher whose tasks run through app.spawn, and
 * application commands are spawned the same way. A plug-in command is accepted only when a plug-in
 * of that name was listed at construction. script_bridge wraps construction into the BridgeFactory
 * the builder calls.
 */
#include "framework/bridge_host.h"

#include <memory>
#include <variant>

#include "bridge-js/bridge_scripts.h"
#include "core/bridge/bridge_receiver.h"
#include "core/config/context.h"
#include "core/util/url.h"
#include "framework/app.h"
#include "framework/runtime.h"
#include "framework/window_core.h"

namespace ulmix::framework {
namespace {

class ScriptBridge : public Bridge {
 public:
  ScriptBridge(AppHandle app, InvokeKey key, ModuleTable modules)
      : app_(std::move(app)),
        key_(std::move(key)),
        names_(BridgeNames::draw()),
        dispatcher_(std::move(modules), [app = app_](std::function<void()> task) {
          app.spawn(std::move(task));
        }),
        receiver_({
            .key = &key_,
            .is_application_origin = [this](std::string_view url) { return is_own(url); },
            .modules = &dispatcher_,
            .plugins = [this](std::string_view name, std::string_view, const CommandRecord&,
                              const Responder&) { return has_plugin(name); },
            .application = [this](const CommandRecord& record, const CommandOrigin& origin,
                                  const Responder& respond) {
              run_application_command(record, origin, respond);
            },
        }) {
    // base_url_ is set only when the distribution location is a Url; otherwise is_own refuses
    // every address, and no document counts as the application's.
    if (const auto* base = std::get_if<Url>(&app_.context().config.distribution_location)) {
      base_url_ = *base;
    }
    // Plug-in names and scripts are gathered once, here; the start scripts keep the plug-ins'
    // order.
    for (const auto& plugin : app_.runtime()->plugins().all()) {
      plugin_names_.emplace_back(plugin->name());
      if (auto script = plugin->document_start_script()) plugin_scripts_.push_back(*script);
    }
  }

  // Rebuilt on each call so the label list is the current one; announce_labels calls it again
  // whenever the table changes.
  std::vector<std::string> document_start_scripts(const Window& window) override {
    return ulmix::document_start_scripts({
        .key = &key_,
        .names = &names_,
        .window_labels = app_.window_labels(),
        .current_label = window.label(),
        .freeze_object_prototype = app_.context().config.freeze_object_prototype,
        .plugin_scripts = plugin_scripts_,
    });
  }

  void receive(const Window& window, std::string text, std::string document_url) override {
    // The reply callback holds its own copy of the window, so replies still go to the sender after
    // this returns.
    receiver_.receive({text, document_url, window.label()}, [window](std::string script) {
      // A window that is gone takes its replies with it.
      (void)window.eval(std::move(script));
    });
  }

  void deliver_event(const Window& window, std::string_view event,
                     const nlohmann::ordered_json& payload) override {
    (void)window.eval(event_script(names_, event, window.label(), payload));
  }

  void add_page_listener(const Window& window, std::string_view event, std::uint64_t id,
                         std::uint32_t handler) override {
    (void)window.eval(listen_script(names_, event, id, handler));
  }

  void remove_page_listener(const Window& window, std::string_view event, std::uint64_t id) override {
    (void)window.eval(unlisten_script(names_, event, id));
  }

  void window_created(const Window& window) override { announce_labels(&window); }
  void window_destroyed(const std::string&) override { announce_labels(nullptr); }

 private:
  // A document posts its records from one address, so the last address
  // found to be the application's is kept and only a new one is parsed.
  // Texts are received on the event-loop thread alone.
  bool is_own(std::string_view url) const {
    // The emptiness test keeps an empty address from matching before any address has been
    // accepted.
    if (!last_own_url_.empty() && url == last_own_url_) return true;
    if (!base_url_ || !is_same_origin(url, *base_url_)) return false;
    last_own_url_ = url;
    return true;
  }

  // The application's own commands run as tasks, like module commands.
  void run_application_command(const CommandRecord& record, const CommandOrigin& origin,
                               const Responder& respond) const {
    // An unknown command is refused at once, without spawning a task.
    const ApplicationCommand* command = find_application_command(record.cmd);
    if (!command) {
      respond(CommandResult(Error{"not implemented"}));
      return;
    }
    // The task holds its own copies of the arguments, origin and responder, so it does not depend
    // on the record after this call returns.
    app_.spawn([command, arguments = record.arguments, origin, respond] {
      run_command([&] { return (*command)(arguments, origin); }, respond);
    });
  }

  bool has_plugin(std::string_view name) const {
    for (const auto& known : plugin_names_) {
      if (known == name) return true;
    }
    return false;
  }

  // The new label list goes to every window but the one just made, whose
  // start script already has it: to the document shown now and to the start
  // scripts of the documents it loads later (a reload, a navigation).
  void announce_labels(const Window* made) {
    // The script is built once and the same text is evaluated in every window.
    std::string script = window_labels_script(app_.window_labels());
    for (const Window& window : app_.windows()) {
      // On destruction `made` is null, so every remaining window is told.
      if (made && window == *made) continue;
      // A window without a native handle still gets the script evaluated, but its later documents
      // keep their old start scripts.
      if (NativeWindow* native = window.core()->native()) {
        native->set_document_start_scripts(document_start_scripts(window));
      }
      (void)window.eval(script);
    }
  }

  AppHandle app_;
  const InvokeKey key_;
  const BridgeNames names_;
  std::optional<Url> base_url_;
  // Mutable because is_own is const, yet it is the receiver's origin check and must remember what
  // it accepted.
  mutable std::string last_own_url_;
  std::vector<std::string> plugin_names_;
  std::vector<std::string> plugin_scripts_;
  ModuleDispatcher dispatcher_;
  BridgeReceiver receiver_;
};

}  // namespace

BridgeFactory script_bridge(ModuleTableFactory modules) {
  return [modules = std::move(modules)](const AppHandle& app,
                                        const InvokeKey& key) -> std::unique_ptr<Bridge> {
    // modules(app) runs each time the factory is called, so the module commands capture the live
    // application handle.
    return std::make_unique<ScriptBridge>(app, key, modules(app));
  };
}

}  // namespace ulmix::framework
