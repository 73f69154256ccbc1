/*
 * Tests parse_window_settings and read_window_settings, which read a window record from JSON text
 * or from a parsed object into WindowSettings. Every key has a default, and many fields accept
 * both a camelCase and a kebab-case spelling. An unknown key, a repeated field, a wrong JSON type,
 * bad JSON text or deep nesting refuses the whole record. Paired values such as minimum size,
 * maximum size and position apply only when both halves are set. The table suites below check one
 * accepted key or one refusal per row.
 */
#include "core/config/window_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace ulmix {
namespace {

using nlohmann::json;

// On failure this records the failed expectation and returns default settings, so a bad row is
// reported while the checks that follow still run without crashing.
WindowSettings read_ok(const std::string& text) {
  Result<WindowSettings> settings = parse_window_settings(std::string_view(text));
  EXPECT_TRUE(settings.ok()) << text << ": " << (settings.ok() ? "" : settings.error().message);
  return settings.ok() ? settings.value() : WindowSettings{};
}

TEST(WindowSettings, EmptyObjectGivesTheDefaults) {
  WindowSettings s = read_ok("{}");
  EXPECT_EQ(s.label, "main");
  // The default location is a page path, not a URL.
  EXPECT_EQ(location_text(s.url), "index.html");
  EXPECT_TRUE(std::holds_alternative<PagePath>(s.url));
  EXPECT_EQ(s.title, "Velmo App");
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.height, 600);
  // These getters give nullopt unless both halves of the pair are set.
  EXPECT_EQ(s.min_size(), std::nullopt);
  EXPECT_EQ(s.max_size(), std::nullopt);
  EXPECT_EQ(s.position(), std::nullopt);
  EXPECT_TRUE(s.resizable);
  EXPECT_TRUE(s.maximizable);
  EXPECT_TRUE(s.minimizable);
  EXPECT_TRUE(s.closable);
  EXPECT_TRUE(s.visible);
  EXPECT_TRUE(s.decorations);
  EXPECT_TRUE(s.focus);
  EXPECT_TRUE(s.file_drop_enabled);
  EXPECT_FALSE(s.maximized);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_FALSE(s.center);
  EXPECT_FALSE(s.transparent);
  EXPECT_FALSE(s.always_on_top);
  EXPECT_FALSE(s.content_protected);
  EXPECT_FALSE(s.skip_taskbar);
  EXPECT_FALSE(s.hidden_title);
  EXPECT_FALSE(s.accept_first_mouse);
  EXPECT_EQ(s.theme, std::nullopt);
  EXPECT_EQ(s.title_bar_style, TitleBarStyle::visible);
  EXPECT_EQ(s.user_agent, std::nullopt);
  EXPECT_EQ(s.tabbing_identifier, std::nullopt);
  EXPECT_EQ(s.additional_browser_args, std::nullopt);
  // With no additional arguments, browser_args returns the default --disable-features text, and
  // its 62-byte length pins that exact text.
  EXPECT_EQ(s.browser_args(), "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection");
  EXPECT_EQ(s.browser_args().size(), 62u);
  // Comparing with a default-constructed value shows that "{}" and WindowSettings{} agree on
  // everything operator== compares.
  EXPECT_EQ(s, WindowSettings{});
}

TEST(WindowSettings, MainWindow) {
  WindowSettings s = main_window_settings();
  EXPECT_EQ(s.label, "main");
  EXPECT_EQ(location_text(s.url), "index.html");
  EXPECT_EQ(s.title, "Ulmix");
  EXPECT_EQ(s.width, 950);
  EXPECT_EQ(s.height, 650);
  // The minimum size equals the starting size, so the main window cannot be made smaller than it
  // opens.
  EXPECT_EQ(s.min_size(), (LogicalSize{950, 650}));
  EXPECT_EQ(s.max_size(), std::nullopt);
  EXPECT_TRUE(s.maximized);
  EXPECT_FALSE(s.minimizable);
  EXPECT_TRUE(s.maximizable);
  EXPECT_TRUE(s.closable);
  EXPECT_TRUE(s.resizable);
  EXPECT_TRUE(s.visible);
  EXPECT_EQ(s.theme, std::nullopt);
  // Only the six values that differ from the defaults.
  WindowSettings expected;
  expected.title = "Ulmix";
  expected.width = 950;
  expected.height = 650;
  expected.min_width = 950;
  expected.min_height = 650;
  expected.minimizable = false;
  expected.maximized = true;
  // The comparison covers every field operator== checks, so any further difference from the
  // defaults in main_window_settings fails here.
  EXPECT_EQ(s, expected);
}

// Every accepted key with a value unlike its default, under either key.
struct KeyCase {
  std::string json_text;
  // Each row's own check runs its EXPECT on the parsed settings. A lambda without captures
  // converts to this plain function pointer.
  void (*check)(const WindowSettings&);
};
// Makes gtest print the JSON text of a failing row instead of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.json_text; }

class WindowSettingsKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(WindowSettingsKeys, SetsItsField) {
  WindowSettings s = read_ok(GetParam().json_text);
  GetParam().check(s);
}

// ROW makes a KeyCase whose lambda evaluates the expression on the parsed settings s. The JSON
// text is used both as the input and as the failure message.
#define ROW(text, expression) \
  KeyCase { text, [](const WindowSettings& s) { EXPECT_TRUE(expression) << text; } }

// Each row sets one key, or one pair, away from its default, and paired rows show that both
// spellings reach the same field, even when mixed within a pair. The null rows show that optional
// fields take null as none. The last rows show that half a pair is stored but gives no size or
// position.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowSettingsKeys,
    testing::Values(
        ROW(R"({"label":"second"})", s.label == "second"),
        ROW(R"({"url":"meeting/index.html"})", std::get<PagePath>(s.url).text == "meeting/index.html"),
        ROW(R"({"url":"https://ulmix.app/x"})", std::get<Url>(s.url).serialize() == "https://ulmix.app/x"),
        ROW(R"({"userAgent":"UA"})", s.user_agent == "UA"),
        ROW(R"({"user-agent":"UA"})", s.user_agent == "UA"),
        ROW(R"({"fileDropEnabled":false})", !s.file_drop_enabled),
        ROW(R"({"file-drop-enabled":false})", !s.file_drop_enabled),
        ROW(R"({"center":true})", s.center),
        ROW(R"({"x":10,"y":-20.5})", (s.position() == LogicalPosition{10, -20.5})),
        ROW(R"({"width":1024,"height":768.5})", s.width == 1024 && s.height == 768.5),
        ROW(R"({"minWidth":300,"minHeight":200})", (s.min_size() == LogicalSize{300, 200})),
        ROW(R"({"min-width":300,"min-height":200})", (s.min_size() == LogicalSize{300, 200})),
        ROW(R"({"minWidth":300,"min-height":200})", (s.min_size() == LogicalSize{300, 200})),
        ROW(R"({"maxWidth":3000,"maxHeight":2000})", (s.max_size() == LogicalSize{3000, 2000})),
        ROW(R"({"max-width":3000,"max-height":2000})", (s.max_size() == LogicalSize{3000, 2000})),
        ROW(R"({"resizable":false})", !s.resizable),
        ROW(R"({"maximizable":false})", !s.maximizable),
        ROW(R"({"minimizable":false})", !s.minimizable),
        ROW(R"({"closable":false})", !s.closable),
        ROW(R"({"title":"T"})", s.title == "T"),
        ROW(R"({"fullscreen":true})", s.fullscreen),
        ROW(R"({"focus":false})", !s.focus),
        ROW(R"({"transparent":true})", s.transparent),
        ROW(R"({"maximized":true})", s.maximized),
        ROW(R"({"visible":false})", !s.visible),
        ROW(R"({"decorations":false})", !s.decorations),
        ROW(R"({"alwaysOnTop":true})", s.always_on_top),
        ROW(R"({"always-on-top":true})", s.always_on_top),
        ROW(R"({"contentProtected":true})", s.content_protected),
        ROW(R"({"content-protected":true})", s.content_protected),
        ROW(R"({"skipTaskbar":true})", s.skip_taskbar),
        ROW(R"({"skip-taskbar":true})", s.skip_taskbar),
        ROW(R"({"theme":"dark"})", s.theme == Theme::dark),
        ROW(R"({"titleBarStyle":"Overlay"})", s.title_bar_style == TitleBarStyle::overlay),
        ROW(R"({"title-bar-style":"Transparent"})", s.title_bar_style == TitleBarStyle::transparent),
        ROW(R"({"hiddenTitle":true})", s.hidden_title),
        ROW(R"({"hidden-title":true})", s.hidden_title),
        ROW(R"({"acceptFirstMouse":true})", s.accept_first_mouse),
        ROW(R"({"accept-first-mouse":true})", s.accept_first_mouse),
        ROW(R"({"tabbingIdentifier":"t"})", s.tabbing_identifier == "t"),
        ROW(R"({"tabbing-identifier":"t"})", s.tabbing_identifier == "t"),
        ROW(R"({"additionalBrowserArgs":"--a"})", s.browser_args() == "--a"),
        ROW(R"({"additional-browser-args":"--a"})", s.browser_args() == "--a"),
        // Optional values accept null as none.
        ROW(R"({"userAgent":null,"x":null,"y":null,"minWidth":null,"tabbingIdentifier":null})",
            !s.user_agent && !s.x && !s.y && !s.min_width && !s.tabbing_identifier),
        ROW(R"({"additionalBrowserArgs":null})", s.browser_args().starts_with("--disable-features=")),
        // A pair applies only when both halves are given.
        ROW(R"({"minWidth":300})", !s.min_size() && s.min_width == 300),
        ROW(R"({"min-height":200})", !s.min_size()),
        ROW(R"({"maxWidth":300,"maxHeight":null})", !s.max_size()),
        ROW(R"({"x":10})", !s.position()),
        ROW(R"({"y":10})", !s.position())));

#undef ROW

// A theme string equal to "dark" in any letter case gives dark. Every other string gives light,
// including the empty string and "dark " with a space. Only null or a missing key leaves no theme.
TEST(WindowSettings, Theme) {
  struct Case {
    std::string json_text;
    std::optional<Theme> theme;
  };
  for (const Case& c : {Case{R"({"theme":"dark"})", Theme::dark}, Case{R"({"theme":"DARK"})", Theme::dark},
                        Case{R"({"theme":"Dark"})", Theme::dark}, Case{R"({"theme":"light"})", Theme::light},
                        Case{R"({"theme":"Light"})", Theme::light}, Case{R"({"theme":"blue"})", Theme::light},
                        Case{R"({"theme":""})", Theme::light}, Case{R"({"theme":"dark "})", Theme::light},
                        Case{R"({"theme":null})", std::nullopt}, Case{R"({})", std::nullopt}}) {
    EXPECT_EQ(read_ok(c.json_text).theme, c.theme) << c.json_text;
  }
}

TEST(WindowSettings, UrlIsAnAbsoluteUrlOrAPath) {
  struct Case {
    std::string url;
    bool is_url;
    std::string text;
  };
  // Only text that parses as an absolute URL becomes a Url, normalized with a lower-case scheme
  // and host and a trailing slash. Anything else stays a page path kept exactly as written: a
  // relative path, empty text, or an address whose port does not parse.
  for (const Case& c : {Case{"index.html", false, "index.html"}, Case{"/meeting?room=1", false, "/meeting?room=1"},
                        Case{"../src", false, "../src"}, Case{"", false, ""},
                        Case{"http://localhost:5000", true, "http://localhost:5000/"},
                        Case{"about:blank", true, "about:blank"}, Case{"HTTPS://Ulmix.App", true, "https://ulmix.app/"},
                        Case{"http://localhost:5000.evil.com/", false, "http://localhost:5000.evil.com/"}}) {
    // The URL is put into JSON through the library's dump, so the quoting of each case is always
    // valid.
    WindowSettings s = read_ok(json{{"url", c.url}}.dump());
    EXPECT_EQ(std::holds_alternative<Url>(s.url), c.is_url) << c.url;
    EXPECT_EQ(location_text(s.url), c.text) << c.url;
  }
}

struct RefusedCase {
  std::string json_text;
  std::string message;  // a part of the error text, naming the key
};
// Prints only the first 80 characters, because some rows hold 100,000 brackets.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.json_text.substr(0, 80); }

class WindowSettingsRefuses : public testing::TestWithParam<RefusedCase> {};

// Each row checks only that reading fails and that the message contains the given part, so a row
// may pin just a key name.
TEST_P(WindowSettingsRefuses, WholeRecord) {
  const RefusedCase& c = GetParam();
  Result<WindowSettings> settings = parse_window_settings(std::string_view(c.json_text));
  ASSERT_FALSE(settings.ok()) << c.json_text;
  EXPECT_NE(settings.error().message.find(c.message), std::string::npos)
      << c.json_text << " gave: " << settings.error().message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowSettingsRefuses,
    testing::Values(
        // Keys are exact, case included.
        RefusedCase{R"({"Title":"x"})", "unknown window field \"Title\""},
        RefusedCase{R"({"title":"x","Label":"y"})", "\"Label\""},
        RefusedCase{R"({"useragent":"x"})", "\"useragent\""},
        RefusedCase{R"({"user_agent":"x"})", "\"user_agent\""},
        RefusedCase{R"({"minwidth":1})", "\"minwidth\""},
        RefusedCase{R"({"title-bar":"x"})", "\"title-bar\""},
        RefusedCase{R"({"icon":"x"})", "unknown window field \"icon\""},
        RefusedCase{R"({"":1})", "unknown window field \"\""},
        // A field given twice, under the same key or both.
        RefusedCase{R"({"title":"a","title":"b"})", "duplicate key \"title\""},
        RefusedCase{R"({"title":"a","ti\u0074le":"b"})", "duplicate key \"title\""},
        RefusedCase{R"({"userAgent":"a","user-agent":"b"})", "\"userAgent\" given twice"},
        RefusedCase{R"({"min-width":1,"minWidth":1})", "\"minWidth\" given twice"},
        RefusedCase{R"({"additional-browser-args":null,"additionalBrowserArgs":"x"})", "\"additionalBrowserArgs\""},
        // Wrong JSON types.
        RefusedCase{R"({"title":1})", "\"title\" must be a string, not number"},
        RefusedCase{R"({"title":null})", "\"title\" must be a string, not null"},
        RefusedCase{R"({"label":null})", "\"label\""},
        RefusedCase{R"({"url":null})", "\"url\""},
        RefusedCase{R"({"url":["index.html"]})", "\"url\""},
        RefusedCase{R"({"width":"800"})", "\"width\" must be a number, not string"},
        RefusedCase{R"({"width":null})", "\"width\" must be a number, not null"},
        RefusedCase{R"({"x":"1"})", "\"x\" must be a number or null"},
        RefusedCase{R"({"min-height":true})", "\"min-height\""},
        RefusedCase{R"({"visible":"true"})", "\"visible\" must be a boolean, not string"},
        RefusedCase{R"({"resizable":1})", "\"resizable\" must be a boolean, not number"},
        RefusedCase{R"({"center":null})", "\"center\" must be a boolean, not null"},
        RefusedCase{R"({"theme":1})", "\"theme\" must be a string or null"},
        RefusedCase{R"({"theme":{}})", "\"theme\""},
        RefusedCase{R"({"userAgent":false})", "\"userAgent\" must be a string or null"},
        RefusedCase{R"({"titleBarStyle":"hidden"})", "\"titleBarStyle\""},
        RefusedCase{R"({"titleBarStyle":null})", "\"titleBarStyle\""},
        // Not an object, or not JSON.
        RefusedCase{R"([])", "must be a JSON object, not array"},
        RefusedCase{R"("main")", "must be a JSON object, not string"},
        RefusedCase{R"(null)", "must be a JSON object, not null"},
        RefusedCase{R"({"title":"x")", "invalid window record"},
        RefusedCase{R"()", "invalid window record"},
        RefusedCase{R"({"title":"x"} {})", "invalid window record"},
        // What a hostile page may post: a number beyond a double and nesting
        // that would run a recursive reader off its stack.
        RefusedCase{R"({"width":1e999})", "invalid window record: number overflow parsing '1e999'"},
        RefusedCase{R"({"x":-1e999,"y":0})", "invalid window record: number overflow"},
        RefusedCase{R"({"title":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
                    "invalid window record: nesting deeper than 128 levels"},
        RefusedCase{[] {
                      // Builds 100,000 unclosed {"title": openings. The refusal names the depth
                      // limit, not the missing closing brackets, so depth is checked while
                      // reading, before the end of the text is reached.
                      std::string text;
                      for (int i = 0; i < 100000; ++i) text += "{\"title\":";
                      return text;
                    }(),
                    "invalid window record: nesting deeper than 128 levels"}));

TEST(WindowSettings, ReadsAParsedObject) {
  Result<WindowSettings> s = read_window_settings(json{{"title", "T"}, {"min-width", 1}, {"min-height", 2}});
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s->title, "T");
  EXPECT_EQ(s->min_size(), (LogicalSize{1, 2}));
  Result<WindowSettings> twice = read_window_settings(json{{"skipTaskbar", true}, {"skip-taskbar", true}});
  EXPECT_FALSE(twice.ok());
}

}  // namespace
}  // namespace ulmix
