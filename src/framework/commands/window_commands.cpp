/*
 * Handles the Window module: `manage` applies one named operation to a labelled window, and
 * `createWebview` makes a new window from settings. Most manage types are entries in a static
 * table that maps the type name to an Operation. An Operation is a function of a ManagedWindow and
 * the command's payload. manage finds the window, looks up the type and runs the operation on the
 * loop thread through invoke_sync, checking there again that the window still exists. show, hide
 * and setFocus skip the table and only queue their change.
 */
#include "framework/commands/window_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/command_fields.h"
#include "core/config/window_settings.h"
#include "core/util/window_geometry.h"
#include "framework/commands/command_window.h"
#include "framework/platform/windows.h"
#include "framework/runtime.h"
#include "framework/window_core.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;
using namespace std::string_view_literals;

// What one `manage` type works on, on the loop thread: the window with its
// native window, and the desktop.
struct ManagedWindow {
  // Built anew for each call inside manage's loop-thread lambda, from references that are valid
  // only during that call. An Operation must not keep it after returning.
  const AppHandle& app;
  const Desktop& desktop;
  const Window& window;
  NativeWindow& native;
};

// One `manage` type, given the window (on the loop thread, with its native
// window) and the payload.
using Operation = std::function<CommandResult(const ManagedWindow&, const json&)>;

// Positions go to the page as {x, y} and sizes as {width, height}, in logical pixels.
json position_json(LogicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }
json size_json(LogicalSize size) { return {{"width", size.width}, {"height", size.height}}; }

json monitor_json(const std::optional<NativeMonitor>& monitor) {
  // A missing monitor is sent as JSON null.
  if (!monitor) return nullptr;
  return {{"name", monitor->name},
          {"position", position_json(monitor->position)},
          {"size", size_json(monitor->size)},
          {"scaleFactor", monitor->scale_factor}};
}

// A query reads one field of the native window's state and ignores the payload.
Operation query(json (*read)(const NativeWindowState&)) {
  return [read](const ManagedWindow& managed, const json&) -> CommandResult {
    return read(managed.native.state());
  };
}

Result<bool> flag_payload(const json& payload) {
  // Only a JSON boolean is accepted; 1 and "true" are refused.
  if (!payload.is_boolean()) return invalid_type("payload", "cmd", "a boolean");
  return payload.get<bool>();
}

Operation set_flag(WindowFlag flag) {
  return [flag](const ManagedWindow& managed, const json& payload) -> CommandResult {
    auto on = flag_payload(payload);
    if (!on) return on.error();
    if (auto changed = managed.native.change(SetWindowFlag{flag, *on}); !changed) return changed.error();
    return json(nullptr);
  };
}

// An action ignores the payload, and so does every Operation made with it.
Operation run(WindowAction action) {
  return [action](const ManagedWindow& managed, const json&) -> CommandResult {
    if (auto done = managed.native.change(RunWindowAction{action}); !done) return done.error();
    return json(nullptr);
  };
}

// {type: "Logical" | "Physical", data: {a, b}} as logical pixels.
Result<std::pair<double, double>> dimension_payload(const json& payload, std::string_view a,
                                                    std::string_view b, double scale) {
  if (!payload.is_object()) return invalid_type("payload", "cmd", "an object");
  auto type = string_field(payload, "type", "payload");
  if (!type) return type.error();
  if (*type != "Logical" && *type != "Physical") {
    return Error{"unknown variant `" + *type + "` of `type` in `payload`, expected `Logical` or `Physical`"};
  }
  auto data = object_field(payload, "data", "payload");
  if (!data) return data.error();
  auto first = number_field(**data, a, "data");
  if (!first) return first.error();
  auto second = number_field(**data, b, "data");
  if (!second) return second.error();
  // Physical pixels are divided by the scale factor; logical ones, and any scale of zero or below,
  // use 1. For example, Physical {width: 1600, height: 1200} at scale 2 becomes 800 by 600 logical
  // pixels.
  double divisor = *type == "Physical" && scale > 0 ? scale : 1;
  return std::pair{*first / divisor, *second / divisor};
}

// A size within what the window system can hold at `scale`; `operation`
// names the refusal of one that is not a finite number.
Result<LogicalSize> bounded_size(std::string_view operation, std::pair<double, double> size, double scale) {
  auto bounded = bounded_window_size({size.first, size.second}, scale);
  if (!bounded) return Error{std::string(operation) + ": " + bounded.error().message};
  return *bounded;
}

Operation set_size() {
  return [](const ManagedWindow& managed, const json& payload) -> CommandResult {
    const double scale = managed.native.state().scale_factor;
    auto size = dimension_payload(payload, "width", "height", scale);
    if (!size) return size.error();
    // Zero and negative sizes are refused after conversion, before the window system's bounds are
    // applied.
    if (size->first <= 0 || size->second <= 0) return Error{"setSize: a size must be larger than zero"};
    auto bounded = bounded_size("setSize", *size, scale);
    if (!bounded) return bounded.error();
    if (auto changed = managed.native.change(SetWindowSize{*bounded}); !changed) return changed.error();
    return json(nullptr);
  };
}

Operation set_size_limit(bool largest) {
  return [largest](const ManagedWindow& managed, const json& payload) -> CommandResult {
    // A null payload clears the limit, since the size stays empty. Unlike setSize, there is no
    // check for zero here.
    SetWindowSizeLimit limit{largest, std::nullopt};
    if (!payload.is_null()) {
      const double scale = managed.native.state().scale_factor;
      auto size = dimension_payload(payload, "width", "height", scale);
      if (!size) return size.error();
      auto bounded = bounded_size(largest ? "setMaxSize" : "setMinSize", *size, scale);
      if (!bounded) return bounded.error();
      limit.size = *bounded;
    }
    if (auto changed = managed.native.change(limit); !changed) return changed.error();
    return json(nullptr);
  };
}

template <typename Change>
Operation set_position(std::string_view operation) {
  return [operation](const ManagedWindow& managed, const json& payload) -> CommandResult {
    const double scale = managed.native.state().scale_factor;
    auto position = dimension_payload(payload, "x", "y", scale);
    if (!position) return position.error();
    // Positions are bounded for the same scale the payload was converted with.
    auto bounded = bounded_window_position({position->first, position->second}, scale);
    if (!bounded) return Error{std::string(operation) + ": " + bounded.error().message};
    if (auto changed = managed.native.change(Change{*bounded}); !changed) return changed.error();
    return json(nullptr);
  };
}

Operation set_title() {
  return [](const ManagedWindow& managed, const json& payload) -> CommandResult {
    if (!payload.is_string()) return invalid_type("payload", "cmd", "a string");
    if (auto changed = managed.native.change(SetWindowTitle{payload.get<std::string>()}); !changed) return changed.error();
    return json(nullptr);
  };
}

// The picture's bytes ({icon: [bytes]}), a PNG; a path would read a file, and
// the file scope gives the bridge none.
Operation set_icon() {
  return [](const ManagedWindow& managed, const json& payload) -> CommandResult {
    if (!payload.is_object()) return invalid_type("payload", "cmd", "an object");
    auto icon = payload.find("icon");
    if (icon == payload.end()) return missing_field("icon", "payload");
    // A string is taken as a file path and refused with the scope refusal.
    if (icon->is_string()) {
      return Error{"path not allowed on the configured scope: " + icon->get<std::string>()};
    }
    if (!icon->is_array()) return invalid_type("icon", "payload", "an array of bytes");
    // The length is checked before the bytes are walked, so an oversized array is refused without
    // reading it.
    if (icon->size() > window_icon_largest_bytes) {
      return Error{"setIcon: the picture is larger than " + std::to_string(window_icon_largest_bytes) + " bytes"};
    }
    SetWindowIcon change;
    change.png.reserve(icon->size());
    for (const json& byte : *icon) {
      // Each element must be an unsigned integer no greater than 255; anything else refuses the
      // whole icon.
      if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255) {
        return invalid_type("icon", "payload", "an array of bytes");
      }
      change.png.push_back(static_cast<std::uint8_t>(byte.get<std::uint64_t>()));
    }
    if (auto changed = managed.native.change(change); !changed) return changed.error();
    return json(nullptr);
  };
}

// The cursor names a page may ask for, as CSS names them.
constexpr std::array cursor_names{
    "default"sv, "crosshair"sv, "pointer"sv, "move"sv, "text"sv, "wait"sv, "help"sv, "progress"sv,
    "not-allowed"sv, "context-menu"sv, "cell"sv, "vertical-text"sv, "alias"sv, "copy"sv, "no-drop"sv,
    "grab"sv, "grabbing"sv, "all-scroll"sv, "zoom-in"sv, "zoom-out"sv, "e-resize"sv, "n-resize"sv,
    "ne-resize"sv, "nw-resize"sv, "s-resize"sv, "se-resize"sv, "sw-resize"sv, "w-resize"sv,
    "ew-resize"sv, "ns-resize"sv, "nesw-resize"sv, "nwse-resize"sv, "col-resize"sv, "row-resize"sv};

// "NotAllowed" and "notAllowed" as "not-allowed"; "Hand" is the pointer.
std::string css_cursor_name(std::string_view name) {
  // These names are aliases with no capitals to split, so they are mapped directly.
  if (name == "hand" || name == "Hand") return "pointer";
  if (name == "Arrow" || name == "arrow") return "default";
  std::string css;
  for (char c : name) {
    // Each capital after the first character starts a new word. For example, "NotAllowed" and
    // "notAllowed" both give "not-allowed", and "EResize" gives "e-resize". Lowercase CSS names
    // such as "ew-resize" pass through unchanged.
    if (std::isupper(static_cast<unsigned char>(c))) {
      if (!css.empty()) css += '-';
      css += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      css += c;
    }
  }
  return css;
}

Operation set_cursor_icon() {
  return [](const ManagedWindow& managed, const json& payload) -> CommandResult {
    if (!payload.is_string()) return invalid_type("payload", "cmd", "a string");
    std::string css = css_cursor_name(payload.get<std::string>());
    // The converted name must be in the CSS list; the error quotes the page's original spelling.
    if (std::find(cursor_names.begin(), cursor_names.end(), css) == cursor_names.end()) {
      return Error{"unknown cursor icon `" + payload.get<std::string>() + "`"};
    }
    if (auto changed = managed.native.change(SetCursorIcon{css}); !changed) return changed.error();
    return json(nullptr);
  };
}

// null withdraws the request; 1 or "Critical", 2 or "Informational".
Operation request_user_attention() {
  return [](const ManagedWindow& managed, const json& payload) -> CommandResult {
    RequestUserAttention change;
    // Any other value except null is refused, and the error shows the payload as JSON.
    if (payload == json(1) || payload == json("Critical")) {
      change.critical = true;
    } else if (payload == json(2) || payload == json("Informational")) {
      change.critical = false;
    } else if (!payload.is_null()) {
      return Error{"unknown user attention type " + payload.dump()};
    }
    if (auto changed = managed.native.change(change); !changed) return changed.error();
    return json(nullptr);
  };
}

// Sends one fixed change and ignores the payload; maximize and unmaximize use it.
template <typename Change>
Operation change_to(Change change) {
  return [change](const ManagedWindow& managed, const json&) -> CommandResult {
    if (auto changed = managed.native.change(change); !changed) return changed.error();
    return json(nullptr);
  };
}

Operation monitor(bool primary) {
  return [primary](const ManagedWindow& managed, const json&) -> CommandResult {
    // The primary monitor comes from the desktop, and the current monitor from this window's
    // native window.
    return monitor_json(primary ? managed.desktop.windows.primary_monitor() : managed.native.current_monitor());
  };
}

Operation all_monitors() {
  return [](const ManagedWindow& managed, const json&) -> CommandResult {
    json list = json::array();
    for (const auto& monitor : managed.desktop.windows.monitors()) list.push_back(monitor_json(monitor));
    return list;
  };
}

Operation close_window() {
  return [](const ManagedWindow& managed, const json&) -> CommandResult {
    // Closing goes through the runtime's close request rather than the native window, and the
    // command answers at once with null.
    managed.app.runtime()->request_close(managed.window);
    return json(nullptr);
  };
}

// Calls a WindowCore member on the command's window, ignoring the payload and always answering
// null.
Operation with_marks(void (WindowCore::*operation)()) {
  return [operation](const ManagedWindow& managed, const json&) -> CommandResult {
    ((*managed.window.core()).*operation)();
    return json(nullptr);
  };
}

const std::map<std::string, Operation, std::less<>>& operations() {
  // The table is built once, on first use, and its initialisation is thread-safe. std::less<> lets
  // find take a string view without building a string. "__toggleMaximize" runs the same action as
  // "toggleMaximize".
  static const std::map<std::string, Operation, std::less<>> table{
      {"scaleFactor", query([](const NativeWindowState& s) { return json(s.scale_factor); })},
      {"innerPosition", query([](const NativeWindowState& s) { return position_json(s.inner_position); })},
      {"outerPosition", query([](const NativeWindowState& s) { return position_json(s.outer_position); })},
      {"innerSize", query([](const NativeWindowState& s) { return size_json(s.inner_size); })},
      {"outerSize", query([](const NativeWindowState& s) { return size_json(s.outer_size); })},
      {"isFullscreen", query([](const NativeWindowState& s) { return json(s.fullscreen); })},
      {"isMinimized", query([](const NativeWindowState& s) { return json(s.minimized); })},
      {"isMaximized", query([](const NativeWindowState& s) { return json(s.maximized); })},
      {"isFocused", query([](const NativeWindowState& s) { return json(s.focused); })},
      {"isDecorated", query([](const NativeWindowState& s) { return json(s.decorated); })},
      {"isResizable", query([](const NativeWindowState& s) { return json(s.resizable); })},
      {"isMaximizable", query([](const NativeWindowState& s) { return json(s.maximizable); })},
      {"isMinimizable", query([](const NativeWindowState& s) { return json(s.minimizable); })},
      {"isClosable", query([](const NativeWindowState& s) { return json(s.closable); })},
      {"isVisible", query([](const NativeWindowState& s) { return json(s.visible); })},
      {"title", query([](const NativeWindowState& s) { return json(s.title); })},
      {"theme", query([](const NativeWindowState& s) { return json(s.theme == Theme::dark ? "dark" : "light"); })},
      {"currentMonitor", monitor(false)},
      {"primaryMonitor", monitor(true)},
      {"availableMonitors", all_monitors()},
      {"center", run(WindowAction::center)},
      {"requestUserAttention", request_user_attention()},
      {"setResizable", set_flag(WindowFlag::resizable)},
      {"setMaximizable", set_flag(WindowFlag::maximizable)},
      {"setMinimizable", set_flag(WindowFlag::minimizable)},
      {"setClosable", set_flag(WindowFlag::closable)},
      {"setTitle", set_title()},
      {"maximize", change_to(SetWindowFlag{WindowFlag::maximized, true})},
      {"unmaximize", change_to(SetWindowFlag{WindowFlag::maximized, false})},
      {"toggleMaximize", run(WindowAction::toggle_maximize)},
      {"__toggleMaximize", run(WindowAction::toggle_maximize)},
      {"minimize", with_marks(&WindowCore::minimize_now)},
      {"unminimize", with_marks(&WindowCore::unminimize_now)},
      {"close", close_window()},
      {"setDecorations", set_flag(WindowFlag::decorations)},
      {"setAlwaysOnTop", set_flag(WindowFlag::always_on_top)},
      {"setContentProtected", set_flag(WindowFlag::content_protected)},
      {"setSize", set_size()},
      {"setMinSize", set_size_limit(false)},
      {"setMaxSize", set_size_limit(true)},
      {"setPosition", set_position<SetWindowPosition>("setPosition")},
      {"setFullscreen", set_flag(WindowFlag::fullscreen)},
      {"setIcon", set_icon()},
      {"setSkipTaskbar", set_flag(WindowFlag::skip_taskbar)},
      {"setCursorGrab", set_flag(WindowFlag::cursor_grab)},
      {"setCursorVisible", set_flag(WindowFlag::cursor_visible)},
      {"setCursorIcon", set_cursor_icon()},
      {"setCursorPosition", set_position<SetCursorPosition>("setCursorPosition")},
      {"setIgnoreCursorEvents", set_flag(WindowFlag::ignore_cursor_events)},
      {"startDragging", run(WindowAction::start_dragging)},
      {"print", run(WindowAction::print)},
  };
  return table;
}

// These three types are not in the table; manage handles them before the table lookup.
constexpr std::array visibility_operations{"show"sv, "hide"sv, "setFocus"sv};

bool is_visibility_operation(std::string_view type) {
  return std::find(visibility_operations.begin(), visibility_operations.end(), type) !=
         visibility_operations.end();
}

// Every type manage accepts, the visibility ones first and then the table's types in key order.
std::vector<std::string> manage_operations() {
  std::vector<std::string> names(visibility_operations.begin(), visibility_operations.end());
  for (const auto& [name, operation] : operations()) names.push_back(name);
  return names;
}

// Show, hide and set focus answer as soon as they are queued to the loop.
Result<void> queue_visibility(const Window& window, std::string_view type) {
  // Anything that is neither "show" nor "hide" sets focus; manage only calls this for the three
  // visibility types.
  if (type == "show") return window.show();
  if (type == "hide") return window.hide();
  return window.set_focus();
}

CommandResult manage(const AppHandle& app, const ModuleCommand& command) {
  // The window is looked up before the type, so an unknown label is reported ahead of an unknown
  // type.
  auto window = find_command_window(app, command.label);
  if (!window) return window.error();
  if (is_visibility_operation(command.operation)) {
    if (auto queued = queue_visibility(*window, command.operation); !queued) return queued.error();
    return json(nullptr);
  }
  auto found = operations().find(command.operation);
  // A type missing from both lists gets the allowlist refusal.
  if (found == operations().end()) return Error{allowlist_refusal("window")};
  const Operation& operation = found->second;
  // Capturing app, operation and command by reference is safe because invoke_sync waits; the
  // window is copied.
  return app.loop().invoke_sync([&app, window = *window, &operation, &command](const Desktop& desktop) -> CommandResult {
    NativeWindow* native = window.core()->native();
    // Closed since the look-up.
    if (!native || !app.get_window(window.label())) return Error{window_not_found};
    return operation({app, desktop, window, *native}, command.payload);
  });
}

CommandResult create_webview(const AppHandle& app, const ModuleCommand& command) {
  auto data = object_field(command.message, "data", "message");
  if (!data) return data.error();
  auto options = object_field(**data, "options", "data");
  if (!options) return options.error();
  // The options are checked by read_window_settings before any window is made. The command answers
  // null and returns no label.
  auto settings = read_window_settings(**options);
  if (!settings) return settings.error();
  if (auto made = app.create_window(*settings); !made) return made.error();
  return json(nullptr);
}

}  // namespace

void add_window_commands(ModuleTable& table, const AppHandle& app) {
  // Show, hide and set focus only queue their operation: answered at once.
  table.add("Window", "manage", [app](const ModuleCommand& command) { return manage(app, command); },
            [](const ModuleCommand& command) { return is_visibility_operation(command.operation); });
  // The manage types are registered with the table, for the command that the lambda above serves.
  table.add_operations("Window", "manage", manage_operations());
  table.add("Window", "createWebview",
            [app](const ModuleCommand& command) { return create_webview(app, command); });
}

}  // namespace ulmix::framework
