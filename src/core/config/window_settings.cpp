/*
 * Turns a JSON window record into WindowSettings through the fields table. Each entry pairs a
 * camelCase key, and optionally a kebab-case alternative, with a reader that type-checks the value
 * and stores it in one member. read_window_settings rejects unknown keys and a field given twice
 * under either spelling, and stops at the first reader error. parse_window_settings parses the
 * text first and adds a prefix to parse errors. main_window_settings supplies the compiled-in main
 * window, and the size and position accessors combine paired optional members.
 */
#include "core/config/window_settings.h"

#include <array>
#include <cstddef>
#include <type_traits>

#include "core/util/ascii.h"
#include "core/util/strict_json.h"

namespace ulmix {
namespace {

using nlohmann::json;

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Message form: window field "x" must be a number, not string.
Error wrong_type(std::string_view key, std::string_view expected, const json& value) {
  return Error{"window field " + in_quotes(key) + " must be " + std::string(expected) + ", not " + value.type_name()};
}

using Reader = Result<void> (*)(WindowSettings&, std::string_view key, const json& value);

// Detects optional members, so read_plain can also accept null for them.
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
bool has_type(const json& value) {
  if constexpr (std::is_same_v<T, bool>) return value.is_boolean();
  // Any JSON number is accepted, so an integer such as 950 is read as a double.
  if constexpr (std::is_same_v<T, double>) return value.is_number();
  if constexpr (std::is_same_v<T, std::string>) return value.is_string();
}

template <typename T>
std::string type_words() {
  if constexpr (std::is_same_v<T, bool>) return "a boolean";
  if constexpr (std::is_same_v<T, double>) return "a number";
  if constexpr (std::is_same_v<T, std::string>) return "a string";
}

// A flag, number or text field, optional ones also null (none).
template <auto field>
Result<void> read_plain(WindowSettings& settings, std::string_view key, const json& value) {
  using Member = std::remove_reference_t<decltype(settings.*field)>;
  // Optional members accept null, which clears them, or a value of the inner type.
  if constexpr (IsOptional<Member>::value) {
    using T = typename Member::value_type;
    if (value.is_null()) {
      settings.*field = std::nullopt;
      return {};
    }
    if (!has_type<T>(value)) return wrong_type(key, type_words<T>() + " or null", value);
    settings.*field = value.get<T>();
  } else {
    // Non-optional members reject null along with every other wrong type.
    if (!has_type<Member>(value)) return wrong_type(key, type_words<Member>(), value);
    settings.*field = value.get<Member>();
  }
  return {};
}

// Any string is accepted: parse_location makes it a URL when it parses as one and a page path
// otherwise.
Result<void> read_url(WindowSettings& settings, std::string_view key, const json& value) {
  if (!value.is_string()) return wrong_type(key, "a string", value);
  settings.url = parse_location(value.get_ref<const std::string&>());
  return {};
}

Result<void> read_theme(WindowSettings& settings, std::string_view key, const json& value) {
  if (value.is_null()) {
    settings.theme = std::nullopt;
    return {};
  }
  if (!value.is_string()) return wrong_type(key, "a string or null", value);
  // "dark" in any case gives the dark theme, and any other string gives light rather than an
  // error.
  settings.theme = equals_ignoring_case(value.get_ref<const std::string&>(), "dark") ? Theme::dark : Theme::light;
  return {};
}

Result<void> read_title_bar_style(WindowSettings& settings, std::string_view key, const json& value) {
  if (!value.is_string()) return wrong_type(key, "a string", value);
  const auto& text = value.get_ref<const std::string&>();
  // The three names are matched without regard to case, so "visible" and "VISIBLE" both work.
  if (equals_ignoring_case(text, "visible")) {
    settings.title_bar_style = TitleBarStyle::visible;
  } else if (equals_ignoring_case(text, "transparent")) {
    settings.title_bar_style = TitleBarStyle::transparent;
  } else if (equals_ignoring_case(text, "overlay")) {
    settings.title_bar_style = TitleBarStyle::overlay;
  } else {
    return Error{"window field " + in_quotes(key) + " must be \"Visible\", \"Transparent\" or \"Overlay\", not " + in_quotes(text)};
  }
  return {};
}

// One accepted record key: its reader and an optional second spelling.
struct Field {
  std::string_view key;
  std::string_view alternative_key;  // empty: none
  Reader read;
};

using S = WindowSettings;
// A field's position here is also its slot in the `given` array of read_window_settings.
constexpr std::array<Field, 33> fields = {{
    {"label", "", read_plain<&S::label>},
    {"url", "", read_url},
    {"userAgent", "user-agent", read_plain<&S::user_agent>},
    {"fileDropEnabled", "file-drop-enabled", read_plain<&S::file_drop_enabled>},
    {"center", "", read_plain<&S::center>},
    {"x", "", read_plain<&S::x>},
    {"y", "", read_plain<&S::y>},
    {"width", "", read_plain<&S::width>},
    {"height", "", read_plain<&S::height>},
    {"minWidth", "min-width", read_plain<&S::min_width>},
    {"minHeight", "min-height", read_plain<&S::min_height>},
    {"maxWidth", "max-width", read_plain<&S::max_width>},
    {"maxHeight", "max-height", read_plain<&S::max_height>},
    {"resizable", "", read_plain<&S::resizable>},
    {"maximizable", "", read_plain<&S::maximizable>},
    {"minimizable", "", read_plain<&S::minimizable>},
    {"closable", "", read_plain<&S::closable>},
    {"title", "", read_plain<&S::title>},
    {"fullscreen", "", read_plain<&S::fullscreen>},
    {"focus", "", read_plain<&S::focus>},
    {"transparent", "", read_plain<&S::transparent>},
    {"maximized", "", read_plain<&S::maximized>},
    {"visible", "", read_plain<&S::visible>},
    {"decorations", "", read_plain<&S::decorations>},
    {"alwaysOnTop", "always-on-top", read_plain<&S::always_on_top>},
    {"contentProtected", "content-protected", read_plain<&S::content_protected>},
    {"skipTaskbar", "skip-taskbar", read_plain<&S::skip_taskbar>},
    {"theme", "", read_theme},
    {"titleBarStyle", "title-bar-style", read_title_bar_style},
    {"hiddenTitle", "hidden-title", read_plain<&S::hidden_title>},
    {"acceptFirstMouse", "accept-first-mouse", read_plain<&S::accept_first_mouse>},
    {"tabbingIdentifier", "tabbing-identifier", read_plain<&S::tabbing_identifier>},
    {"additionalBrowserArgs", "additional-browser-args", read_plain<&S::additional_browser_args>},
}};

// The empty-alternative test stops an empty JSON key from matching a field that has no alternative
// spelling.
const Field* field_for(std::string_view key) {
  for (const Field& field : fields) {
    if (key == field.key || (!field.alternative_key.empty() && key == field.alternative_key)) return &field;
  }
  return nullptr;
}

// Returns a value only when both halves are set: min_width 950 without min_height gives no minimum
// size.
template <typename T>
std::optional<T> pair_of(const std::optional<double>& first, const std::optional<double>& second) {
  if (!first || !second) return std::nullopt;
  return T{*first, *second};
}

}  // namespace

std::optional<LogicalSize> WindowSettings::min_size() const { return pair_of<LogicalSize>(min_width, min_height); }
std::optional<LogicalSize> WindowSettings::max_size() const { return pair_of<LogicalSize>(max_width, max_height); }
std::optional<LogicalPosition> WindowSettings::position() const { return pair_of<LogicalPosition>(x, y); }

// With no additional_browser_args, default_browser_args is used.
std::string WindowSettings::browser_args() const {
  return additional_browser_args.value_or(std::string(default_browser_args));
}

// The compiled-in main window: 950 × 650 with the same minimum, maximized, and not minimizable.
WindowSettings main_window_settings() {
  WindowSettings settings;
  settings.label = "main";
  settings.url = PagePath{"index.html"};
  settings.width = 950;
  settings.height = 650;
  settings.min_width = 950;
  settings.min_height = 650;
  settings.minimizable = false;
  settings.title = "Ulmix";
  settings.maximized = true;
  return settings;
}

Result<WindowSettings> read_window_settings(const json& object) {
  if (!object.is_object()) return Error{std::string("a window record must be a JSON object, not ") + object.type_name()};
  WindowSettings settings;
  // Records the spelling under which each field was seen; an empty view means not yet seen, which
  // works because every table key is non-empty.
  std::array<std::string_view, fields.size()> given{};
  for (const auto& [key, value] : object.items()) {
    const Field* field = field_for(key);
    if (field == nullptr) return Error{"unknown window field " + in_quotes(key)};
    // Pointer difference from the table's start gives the field's index.
    std::string_view& earlier = given[static_cast<std::size_t>(field - fields.data())];
    if (!earlier.empty()) {
      // For example "minWidth" followed by "min-width" fails with: given twice (as "minWidth" and
      // "min-width").
      return Error{"window field " + in_quotes(field->key) + " given twice (as " + in_quotes(earlier) + " and " + in_quotes(key) + ")"};
    }
    // Stores the table's own spelling, which is non-empty and outlives the loop's key.
    earlier = key == field->key ? field->key : field->alternative_key;
    // The first reader error is returned, and the partly filled settings are discarded.
    if (Result<void> read = field->read(settings, key, value); !read) return read.error();
  }
  return settings;
}

Result<WindowSettings> parse_window_settings(std::string_view json_text) {
  Result<json> object = parse_json_unique_keys(json_text);
  // Parse failures are reported as "invalid window record: " followed by the parser's message.
  if (!object) return Error{"invalid window record: " + object.error().message};
  return read_window_settings(object.value());
}

}  // namespace ulmix
