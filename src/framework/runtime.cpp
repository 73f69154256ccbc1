/*
 * Carries out the running application's loop-thread work: making windows and wiring their native
 * callbacks back into the runtime, handling close requests and destruction, building the tray icon
 * and emitting events. Native callbacks hold only weak references. Most window events reach the
 * page through the bridge first and then the host's handlers through the event queue. A window's
 * description is filled in on the loop thread, and the desktop call itself then runs through
 * invoke_sync.
 */
#include "framework/runtime.h"

#include "core/config/context.h"
#include "core/config/host_config.h"
#include "framework/data_folder.h"
#include "framework/platform.h"

namespace ulmix::framework {
namespace {

// Fixed size of the worker pool that the constructor makes.
constexpr std::size_t worker_threads = 4;

// Payload of the file-drop events, for example {"paths":["/tmp/a.txt"]}.
nlohmann::json paths_payload(const std::vector<std::string>& paths) {
  return nlohmann::json{{"paths", paths}};
}

}  // namespace

Runtime::Runtime(std::unique_ptr<Platform> platform, std::shared_ptr<const Context> context,
                 std::string app_identifier)
    : loop_(std::move(platform)),
      context_(std::move(context)),
      app_identifier_(std::move(app_identifier)),
      workers_(worker_threads) {}

Runtime::~Runtime() = default;

void Runtime::set_window_handlers(std::vector<WindowEventHandler> handlers) {
  events_.set_window_handlers(std::move(handlers));
}

void Runtime::set_tray_handlers(std::vector<TrayEventHandler> handlers) {
  events_.set_tray_handlers(std::move(handlers));
}

Result<Window> Runtime::create_window_now(ResolvedWindow resolved) {
  loop_.expect_loop_thread();
  // Checked before any folder is made or any native call is tried, so a refusal leaves nothing
  // behind.
  if (auto room = windows_.check_room_for(resolved.label); !room) return room.error();
  NativeWindowDescription description;
  description.environment.data_folder = web_view_data_folder(app_identifier_);
  // An absent folder is passed on as absent. A folder that cannot be created fails the whole call.
  if (description.environment.data_folder) {
    if (auto made = create_data_folder(*description.environment.data_folder); !made) {
      return made.error();
    }
  }
  description.environment.user_agent = std::move(resolved.user_agent);
  description.environment.browser_args = std::move(resolved.browser_args);
  description.environment.file_drop_enabled = resolved.file_drop_enabled;
  description.environment.accept_first_mouse = resolved.accept_first_mouse;

  // The first two marks take the requested visibility and maximized state; the third starts false.
  WindowMarks marks{resolved.attributes.visible, resolved.attributes.maximized, false};
  auto core = std::make_shared<WindowCore>(resolved.label, shared_loop(), marks);
  Window window(core);
  // The scripts are asked for with the Window already made, and before the label is moved out of
  // resolved on the next line.
  description.document_start_scripts = bridge_.document_start_scripts(window);
  description.label = std::move(resolved.label);
  description.url = std::move(resolved.url);
  // Only a distribution location that holds a Url gives an app origin; otherwise app_origin_url
  // keeps its default.
  if (const auto* base = context_ ? std::get_if<Url>(&context_->config.distribution_location) : nullptr) {
    description.app_origin_url = base->serialize();
  }
  description.attributes = std::move(resolved.attributes);
  description.callbacks = callbacks_for(core);

  // invoke_sync waits for the lambda, so the reference to description stays valid. The UI language
  // is read from the desktop just before the native window is made.
  auto native = loop_.invoke_sync([&description](const Desktop& desktop) {
    description.environment.language = desktop.windows.default_ui_language();
    return desktop.windows.create_window(std::move(description));
  });
  if (!native) return native.error();
  // The window joins the table and the bridge only after its native window exists and is attached.
  // An earlier failure touches neither.
  core->attach(std::move(*native));
  windows_.add(window);
  bridge_.window_created(window);
  return window;
}

NativeWindowCallbacks Runtime::callbacks_for(const std::shared_ptr<WindowCore>& core) {
  // Weak references: the native window that holds these callbacks belongs to
  // the core, and the runtime outlives every window.
  std::weak_ptr<WindowCore> weak_core = core;
  std::weak_ptr<Runtime> weak_self = weak_from_this();
  // with wraps an action so that it runs only while both the runtime and the window core live. The
  // action receives the runtime, a fresh Window for the core and the callback's own arguments;
  // otherwise the call is dropped.
  auto with = [weak_core, weak_self](auto action) {
    return [weak_core, weak_self, action](auto&&... arguments) {
      auto self = weak_self.lock();
      auto window_core = weak_core.lock();
      if (!self || !window_core) return;
      action(*self, Window(window_core), std::forward<decltype(arguments)>(arguments)...);
    };
  };
  NativeWindowCallbacks callbacks;
  callbacks.on_message = with([](Runtime& self, Window window, std::string text, std::string url) {
    self.bridge_.receive(window, std::move(text), std::move(url));
  });
  // Written out by hand because the backend needs an answer here, and the callbacks that with
  // builds return nothing.
  callbacks.on_close_requested = [weak_core, weak_self] {
    auto self = weak_self.lock();
    auto window_core = weak_core.lock();
    // A window whose application is gone is let go.
    if (!self || !window_core) return false;
    return self->close_requested(Window(window_core));
  };
  callbacks.on_focused = with([](Runtime& self, Window window) {
    self.deliver_event(window, "velmo://focus", nullptr);
    self.dispatch_event(WindowEvent{self.handle(), window, Focused{}});
  });
  callbacks.on_blurred = with([](Runtime& self, Window window) {
    self.deliver_event(window, "velmo://blur", nullptr);
    self.dispatch_event(WindowEvent{self.handle(), window, Blurred{}});
  });
  callbacks.on_resized = with([](Runtime& self, Window window, LogicalSize size, bool maximized) {
    // The core records the new maximized state before anyone hears of the size.
    window.core()->note_resized(maximized);
    // Its members sorted ("height" first), as pages have always had them.
    self.deliver_event(window, "velmo://resize", nlohmann::json{{"width", size.width}, {"height", size.height}});
    self.dispatch_event(WindowEvent{self.handle(), window, Resized{size}});
  });
  callbacks.on_moved = with([](Runtime& self, Window window, LogicalPosition position) {
    self.deliver_event(window, "velmo://move", {{"x", position.x}, {"y", position.y}});
    self.dispatch_event(WindowEvent{self.handle(), window, Moved{position}});
  });
  callbacks.on_file_drop_hovered =
      with([](Runtime& self, Window window, std::vector<std::string> paths) {
        self.deliver_event(window, "velmo://file-drop-hover", paths_payload(paths));
        self.dispatch_event(WindowEvent{self.handle(), window, FileDropHovered{std::move(paths)}});
      });
  callbacks.on_file_dropped = with([](Runtime& self, Window window, std::vector<std::string> paths) {
    self.deliver_event(window, "velmo://file-drop", paths_payload(paths));
    self.dispatch_event(WindowEvent{self.handle(), window, FileDropped{std::move(paths)}});
  });
  callbacks.on_file_drop_cancelled = with([](Runtime& self, Window window) {
    self.deliver_event(window, "velmo://file-drop-cancelled", nullptr);
    self.dispatch_event(WindowEvent{self.handle(), window, FileDropCancelled{}});
  });
  // Nothing goes to the page here; window_destroyed clears the table and the bridge first.
  callbacks.on_destroyed = with([](Runtime& self, Window window) { self.window_destroyed(window); });
  return callbacks;
}

bool Runtime::close_requested(const Window& window) {
  // A close request raised from inside a handler is kept: it is delivered
  // after the running dispatch, when nobody would read its answer any more.
  if (events_.dispatching()) {
    // Answering true keeps the window open for now. No page event is sent, so only the host
    // handlers see this request.
    dispatch_event(WindowEvent{handle(), window, CloseRequested{}});
    return true;
  }
  deliver_event(window, "velmo://close-requested", nullptr);
  // The page hears of the request before the handlers are asked. true means a handler answered
  // keep_open.
  return events_.ask_to_close(handle(), WindowEvent{handle(), window, CloseRequested{}}) == CloseVerdict::keep_open;
}

void Runtime::request_close(const Window& window) {
  loop_.expect_loop_thread();
  // Takes the same path as a request from the window system. The native window is closed only when
  // nobody keeps it, and not at all once the core has no native window.
  if (close_requested(window)) return;
  if (NativeWindow* native = window.core()->native()) native->close();
}

void Runtime::window_destroyed(const Window& window) {
  // Removed from the table and the bridge before the handlers hear Destroyed, so a look-up from a
  // handler no longer finds the window.
  windows_.remove(window);
  bridge_.window_destroyed(window.label());
  dispatch_event(WindowEvent{handle(), window, Destroyed{}});
  // Not inside the backend's own callback: the native window is deleted on a
  // later turn of the loop.
  (void)loop_.invoke_later([core = window.core()] { core->detach(); });
}

void Runtime::create_tray_icon(const TrayDescription& description, RgbaImageView picture) {
  loop_.expect_loop_thread();
  std::weak_ptr<Runtime> weak_self = weak_from_this();
  // A weak reference, so the tray's callbacks do nothing once the runtime is gone.
  auto raise = [weak_self](TrayEvent event) {
    if (auto self = weak_self.lock()) self->dispatch_event(std::move(event));
  };
  // Without a context the icon's title is empty.
  std::string title = context_ ? context_->config.product_name : std::string();
  (void)loop_.invoke([&](const Desktop& desktop) {
    tray_.create(desktop.tray, description, picture, std::move(title), std::move(raise));
  });
}

bool Runtime::tray_icon_shown() const { return tray_.shown(); }

void Runtime::deliver_event(const Window& window, std::string_view event,
                            const nlohmann::ordered_json& payload) {
  bridge_.deliver_event(window, event, payload);
}

void Runtime::emit_event(std::string_view event, const nlohmann::ordered_json& payload) {
  loop_.expect_loop_thread();
  // windows() returns a copy of the table taken once, so windows made or destroyed during delivery
  // do not disturb this loop. The pages are told before the host's listeners.
  for (const auto& window : windows()) deliver_event(window, event, payload);
  listeners_.tell(event, payload);
}

}  // namespace ulmix::framework
