#pragma once
// The record that describes one window and its web view: window `main` at
// start, and any window a page asks the bridge for, read from JSON.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/config/location.h"
#include "core/util/result.h"
#include "core/util/window_attributes.h"
#include "core/util/window_geometry.h"

namespace ulmix {

enum class TitleBarStyle { visible, transparent, overlay };

// Runtime switches of a web view whose record names none.
inline constexpr std::string_view default_browser_args = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";

// The attributes the backend applies as they are come from WindowAttributes;
// the sizes and the position are the record's own, bounded before use.
struct WindowSettings : WindowAttributes {
  std::string label = "main";
  Location url = PagePath{"index.html"};
  std::optional<std::string> user_agent;
  bool file_drop_enabled = true;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  bool focus = true;  // kept; window creation does not read it
  TitleBarStyle title_bar_style = TitleBarStyle::visible;  // kept, not read
  bool hidden_title = false;                              // kept, not read
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;  // kept, not read
  std::optional<std::string> additional_browser_args;

  // Each pair applies only when both of its values are given.
  std::optional<LogicalSize> min_size() const;
  std::optional<LogicalSize> max_size() const;
  std::optional<LogicalPosition> position() const;

  // `additional_browser_args`, or the default switches when it is none.
  std::string browser_args() const;

  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// Window `main` as this host opens it: maximized, at least 950 x 650, no
// minimize button.
WindowSettings main_window_settings();

// Reads a record from a JSON object. Keys are exact (case included); each of
// the fields listed with an alternative key ("userAgent" or "user-agent")
// takes either one. A key that is no field's, a field given twice, a value of
// the wrong JSON type or null for a value that is not optional makes the
// whole record invalid; the error names the key.
Result<WindowSettings> read_window_settings(const nlohmann::json& object);

// The same from JSON text, where a key written twice is refused too.
Result<WindowSettings> parse_window_settings(std::string_view json_text);

}  // namespace ulmix
