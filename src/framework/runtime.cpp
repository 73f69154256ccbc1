#include "framework/runtime.h"

#include <algorithm>

#include "core/config/context.h"
#include "core/config/host_config.h"
#include "core/util/stderr_line.h"
#include "framework/data_folder.h"

namespace ulmix::framework {
namespace {

constexpr std::size_t worker_threads = 4;

// Each window holds a web view and its web process; a page asking for window
// after window would otherwise take the machine's memory.
constexpr std::size_t max_open_windows = 16;

nlohmann::json paths_payload(const std::vector<std::string>& paths) {
  return nlohmann::json{{"paths", paths}};
}

}  // namespace

Runtime::Runtime(std::unique_ptr<Platform> platform, std::shared_ptr<const Context> context,
                 std::string app_identifier)
    : platform_(std::move(platform)),
      desktop_{*platform_, *platform_, *platform_, *platform_, *platform_, *platform_, *platform_},
      context_(std::move(context)),
      app_identifier_(std::move(app_identifier)),
      loop_thread_(std::this_thread::get_id()) {}

Runtime::~Runtime() = default;

bool Runtime::on_loop_thread() const { return std::this_thread::get_id() == loop_thread_; }

bool Runtime::queue(std::function<void()> work) { return platform_->post(std::move(work)); }

const Desktop& Runtime::desktop() const {
  expect_loop_thread();
  return desktop_;
}

void Runtime::set_window_handlers(std::vector<WindowEventHandler> handlers) {
  window_handlers_ = std::move(handlers);
}

void Runtime::set_tray_handlers(std::vector<TrayEventHandler> handlers) {
  tray_handlers_ = std::move(handlers);
}

void Runtime::set_bridge(std::unique_ptr<Bridge> bridge) { bridge_ = std::move(bridge); }

std::optional<Window> Runtime::find_window(std::string_view label) const {
  std::lock_guard lock(windows_mutex_);
  auto found = windows_.find(label);
  if (found == windows_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> Runtime::window_labels() const {
  std::lock_guard lock(windows_mutex_);
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_) labels.push_back(label);
  return labels;
}

std::vector<Window> Runtime::windows() const {
  std::lock_guard lock(windows_mutex_);
  std::vector<Window> all;
  for (const auto& [label, window] : windows_) all.push_back(window);
  return all;
}

Result<Window> Runtime::create_window_now(ResolvedWindow resolved) {
  if (find_window(resolved.label)) {
    return Error{"a window with label `" + resolved.label + "` already exists"};
  }
  if (std::lock_guard lock(windows_mutex_); windows_.size() >= max_open_windows) {
    return Error{"too many windows: at most " + std::to_string(max_open_windows) + " may be open at once"};
  }
  NativeWindowDescription description;
  description.environment.data_folder = web_view_data_folder(app_identifier_);
  if (description.environment.data_folder) {
    if (auto made = create_data_folder(*description.environment.data_folder); !made) {
      return made.error();
    }
  }
  description.environment.language = platform_->default_ui_language();
  description.environment.user_agent = std::move(resolved.user_agent);
  description.environment.browser_args = std::move(resolved.browser_args);
  description.environment.file_drop_enabled = resolved.file_drop_enabled;
  description.environment.accept_first_mouse = resolved.accept_first_mouse;

  WindowMarks marks{resolved.attributes.visible, resolved.attributes.maximized, false};
  auto core = std::make_shared<WindowCore>(resolved.label, shared_from_this(), marks);
  Window window(core);
  if (bridge_) description.document_start_scripts = bridge_->document_start_scripts(window);
  description.label = std::move(resolved.label);
  description.url = std::move(resolved.url);
  if (const auto* base = context_ ? std::get_if<Url>(&context_->config.distribution_location) : nullptr) {
    description.app_origin_url = base->serialize();
  }
  description.attributes = std::move(resolved.attributes);
  description.callbacks = callbacks_for(core);

  auto native = platform_->create_window(std::move(description));
  if (!native) return native.error();
  core->attach(std::move(*native));
  {
    std::lock_guard lock(windows_mutex_);
    windows_.emplace(window.label(), window);
  }
  if (bridge_) bridge_->window_created(window);
  return window;
}

NativeWindowCallbacks Runtime::callbacks_for(const std::shared_ptr<WindowCore>& core) {
  // Weak references: the native window that holds these callbacks belongs to
  // the core, and the runtime outlives every window.
  std::weak_ptr<WindowCore> weak_core = core;
  std::weak_ptr<Runtime> weak_self = weak_from_this();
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
    if (self.bridge_) self.bridge_->receive(window, std::move(text), std::move(url));
  });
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
  callbacks.on_destroyed = with([](Runtime& self, Window window) { self.window_destroyed(window); });
  return callbacks;
}

bool Runtime::close_requested(const Window& window) {
  // A close request raised from inside a handler is kept: it is delivered
  // after the running dispatch, when nobody would read its answer any more.
  if (dispatching_events_) {
    dispatch_event(WindowEvent{handle(), window, CloseRequested{}});
    return true;
  }
  deliver_event(window, "velmo://close-requested", nullptr);
  CloseVerdict verdict = CloseVerdict::undecided;
  dispatching_events_ = true;
  for (auto& handler : window_handlers_) {
    CloseVerdict answer = handler({handle(), window, CloseRequested{}});
    if (verdict == CloseVerdict::undecided) verdict = answer;
  }
  dispatching_events_ = false;
  drain_events();  // what the handlers raised meanwhile
  return verdict == CloseVerdict::keep_open;
}

void Runtime::request_close(const Window& window) {
  if (close_requested(window)) return;
  if (NativeWindow* native = window.core()->native()) native->close();
}

void Runtime::dispatch_event(QueuedEvent event) {
  pending_events_.push_back(std::move(event));
  if (!dispatching_events_) drain_events();
}

void Runtime::drain_events() {
  dispatching_events_ = true;
  AppHandle app = handle();
  while (!pending_events_.empty()) {
    QueuedEvent next = std::move(pending_events_.front());
    pending_events_.pop_front();
    if (const auto* window_event = std::get_if<WindowEvent>(&next)) {
      for (auto& handler : window_handlers_) (void)handler(*window_event);
    } else {
      for (auto& handler : tray_handlers_) handler(app, std::get<TrayEvent>(next));
    }
  }
  dispatching_events_ = false;
}

void Runtime::window_destroyed(const Window& window) {
  {
    std::lock_guard lock(windows_mutex_);
    auto found = windows_.find(window.label());
    if (found != windows_.end() && found->second == window) windows_.erase(found);
  }
  if (bridge_) bridge_->window_destroyed(window.label());
  dispatch_event(WindowEvent{handle(), window, Destroyed{}});
  // Not inside the backend's own callback: the native window is deleted on a
  // later turn of the loop.
  (void)invoke_later([core = window.core()] { core->detach(); });
}

void Runtime::create_tray_icon(const TrayDescription& description, RgbaImageView picture) {
  NativeTrayDescription native;
  native.picture = picture;
  if (context_) native.title = context_->config.product_name;
  native.tooltip = description.tooltip();
  for (const auto& entry : description.menu().entries()) {
    if (const auto* item = std::get_if<TrayMenuItem>(&entry)) {
      native.menu.emplace_back(NativeTrayMenuItem{item->id, item->title});
    } else {
      native.menu.emplace_back(NativeTraySeparator{});
    }
  }
  std::weak_ptr<Runtime> weak_self = weak_from_this();
  std::string id = description.id();
  auto raise = [weak_self, id](auto kind) {
    if (auto self = weak_self.lock()) self->dispatch_event(TrayEvent{id, std::move(kind)});
  };
  NativeTrayCallbacks callbacks;
  callbacks.on_left_click = [raise](LogicalPosition at, LogicalSize size) {
    raise(TrayLeftClick{at, size});
  };
  callbacks.on_right_click = [raise](LogicalPosition at, LogicalSize size) {
    raise(TrayRightClick{at, size});
  };
  callbacks.on_double_click = [raise](LogicalPosition at, LogicalSize size) {
    raise(TrayDoubleClick{at, size});
  };
  callbacks.on_menu_item = [raise](std::string item_id) {
    raise(TrayMenuItemChosen{std::move(item_id)});
  };
  auto tray = platform_->create_tray(std::move(native), std::move(callbacks));
  if (!tray) {
    write_stderr_line("failed to build tray", tray.error().message);
    return;
  }
  tray_ = std::move(*tray);
}

bool Runtime::tray_icon_shown() const { return tray_ && tray_->is_embedded(); }

void Runtime::deliver_event(const Window& window, std::string_view event,
                            const nlohmann::ordered_json& payload) {
  if (bridge_) bridge_->deliver_event(window, event, payload);
}

void Runtime::emit_event(std::string_view event, const nlohmann::ordered_json& payload) {
  for (const auto& window : windows()) deliver_event(window, event, payload);
  std::vector<std::function<void(const nlohmann::ordered_json&)>> heard;
  {
    std::lock_guard lock(listeners_mutex_);
    auto [first, last] = listeners_.equal_range(event);
    for (auto it = first; it != last; ++it) heard.push_back(it->second);
  }
  for (const auto& listener : heard) listener(payload);
}

void Runtime::listen(std::string event, std::function<void(const nlohmann::ordered_json&)> listener) {
  std::lock_guard lock(listeners_mutex_);
  listeners_.emplace(std::move(event), std::move(listener));
}

Result<Network*> Runtime::network() {
  std::call_once(network_loaded_, [this] {
    if (network_loader_) network_ = network_loader_();
  });
  if (!network_) return network_.error();
  return network_->get();
}

void Runtime::spawn(std::function<void()> task) {
  std::lock_guard lock(pool_mutex_);
  if (!pool_) pool_ = std::make_unique<TaskPool>(worker_threads);
  pool_->submit(std::move(task));
}

}  // namespace ulmix::framework
