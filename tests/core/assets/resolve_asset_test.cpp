/*
 * Checks how resolve_asset turns a request path into an asset from a table, and what it writes to
 * standard error along the way. A path that names an entry is answered from that entry with no
 * output. Any other path is reduced to a form P: the first character is dropped, percent escapes
 * are decoded, invalid UTF-8 is replaced and one trailing slash is removed. One fallback line
 * naming P is then written, and the answer comes from a ".html" or "/index.html" variant or from
 * the root page. Parameterised suites run against the embedded table, and single tests build a
 * HandTable in place.
 */
#include <gtest/gtest.h>

#include "core/assets/asset_resolver.h"
#include "hand_table.h"

namespace ulmix {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Builds the exact stderr line expected for a fallback, newline included, with P named twice;
// "meeting" gives "Asset `meeting` not found; fallback to meeting.html".
std::string fallback_line(std::string_view path) {
  return "Asset `" + std::string(path) + "` not found; fallback to " + std::string(path) + ".html\n";
}

// One routing expectation: which entry's bytes must come back for a request path, with what type,
// and whether a line naming first_fallback is written.
struct RouteCase {
  std::string_view request_path;
  std::string_view answering_key;  // the entry whose bytes come back
  std::string_view content_type;
  std::string_view first_fallback;  // the P of the stderr line, or nothing
  // False for direct hits, where standard error must stay empty.
  bool writes_line;
};

// A request answered directly; first_fallback stays empty and is never compared.
RouteCase direct(std::string_view path, std::string_view key, std::string_view type) {
  return {path, key, type, {}, false};
}

// A request that misses and is reported; every case built here expects text/html whichever entry
// answers.
RouteCase fallback(std::string_view path, std::string_view key, std::string_view p) {
  return {path, key, "text/html", p, true};
}

// Longer than a report carries: cut after 256 bytes, and before a
// character that would not fit whole.
const std::string long_path = "/" + std::string(300, 'a');
// A slash, 255 'a' and two bytes that form one character. Once the slash is dropped, P is 257
// bytes, and keeping 256 would split the character, so the cut falls after 255.
const std::string long_path_ending_wide = "/" + std::string(255, 'a') + "\xC3\xA9";
// P of long_path is 300 'a'; only the first 256 are shown, and "..." marks the cut.
const std::string long_path_shown = std::string(256, 'a') + "...";
const std::string long_path_ending_wide_shown = std::string(255, 'a') + "...";

class RouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteTest, AnswersFromTheTable) {
  const RouteCase& c = GetParam();
  // Standard error is captured only around the call, so the comparison below sees just what
  // resolve_asset wrote.
  CaptureStderr();
  const Result<ServedAsset> served = resolve_asset(embedded_asset_table(), c.request_path);
  const std::string errors = GetCapturedStderr();

  ASSERT_TRUE(served.ok()) << served.error().message;
  // The expected body is read from the same table under answering_key, so a case pins which entry
  // answered rather than fixed bytes.
  const std::optional<std::string> expected = read_asset(embedded_asset_table(), c.answering_key);
  ASSERT_TRUE(expected.has_value()) << c.answering_key;
  EXPECT_EQ(served->body, *expected);
  EXPECT_EQ(served->content_type, c.content_type);
  // No route in this suite carries a security policy.
  EXPECT_FALSE(served->security_policy.has_value());
  EXPECT_EQ(errors, c.writes_line ? fallback_line(c.first_fallback) : "");
}

// The cases show several rules. Both "" and "/" reach the root directly. Lookups are literal about
// case, "..", and a query string. Escapes are decoded before lookup and before the first character
// is dropped, so "%2F" acts as a slash and the encoded and raw multi-byte prefixes both hit
// "/index.html". In the logged P, control bytes and C1 characters become \xNN, a backslash is
// doubled, and other characters keep their bytes.
INSTANTIATE_TEST_SUITE_P(
    Routes, RouteTest,
    ::testing::Values(
        direct("/", "/index.html", "text/html"), direct("", "/index.html", "text/html"),
        direct("/index.html", "/index.html", "text/html"),
        direct("/meeting/index.html", "/meeting/index.html", "text/html"),
        fallback("/meeting", "/meeting/index.html", "meeting"),
        fallback("/meeting/", "/meeting/index.html", "meeting"),
        fallback("/meeting//", "/meeting/index.html", "meeting/"),
        fallback("/meeting/join", "/index.html", "meeting/join"),
        fallback("/calendar", "/index.html", "calendar"),
        fallback("/schedule/12", "/index.html", "schedule/12"),
        fallback("/static/", "/index.html", "static"),
        fallback("/static/js/missing.js", "/index.html", "static/js/missing.js"),
        fallback("/INDEX.HTML", "/index.html", "INDEX.HTML"),
        direct("/meeting%2Findex.html", "/meeting/index.html", "text/html"),
        fallback("/meeting%2F", "/meeting/index.html", "meeting/"),
        fallback("/%6Deeting", "/meeting/index.html", "meeting"),
        fallback("/meeting/assets/../index.html", "/index.html", "meeting/assets/../index.html"),
        fallback("/meeting/index.html?room=\"<", "/index.html", "meeting/index.html?room=\"<"),
        // "//" loses one "/", the other is the first character: P is empty
        // and only "" + "/index.html" finds an entry.
        fallback("//", "/index.html", ""),
        // A share prefix keeps "//static/..." from meaning "/static/...".
        fallback("///static/js/main.3f2a.js", "/index.html", "//static/js/main.3f2a.js"),
        // The first character goes whole, however many bytes it has.
        direct("\xE2\x82\xACindex.html", "/index.html", "text/html"),
        direct("%E2%82%ACindex.html", "/index.html", "text/html"),
        direct("xindex.html", "/index.html", "text/html"),
        // Bytes that are no UTF-8 become U+FFFD; "%" without two hex digits
        // stays.
        fallback("/%FFx", "/index.html", "\xEF\xBF\xBDx"), fallback("/\xC3", "/index.html", "\xEF\xBF\xBD"),
        fallback("/100%", "/index.html", "100%"), fallback("/%zz%4", "/index.html", "%zz%4"),
        // The line shows the client's path escaped and cut: a line feed
        // cannot forge a second line, nor an escape drive the terminal.
        fallback("/a%0aAsset `x` not found", "/index.html", "a\\x0aAsset `x` not found"),
        fallback("/%1b[2J%0d%00%7f", "/index.html", "\\x1b[2J\\x0d\\x00\\x7f"),
        fallback("/%C2%9B31m%C2%A0", "/index.html", "\\x9b31m\xC2\xA0"),
        fallback("/back\\x0a", "/index.html", "back\\\\x0a"),
        fallback(long_path, "/index.html", long_path_shown),
        fallback(long_path_ending_wide, "/index.html", long_path_ending_wide_shown),
        direct("/static/js/main.3f2a.js", "/static/js/main.3f2a.js", "text/javascript"),
        direct("/meeting/resources/._images", "/meeting/resources/._images", "text/html"),
        direct("/meeting/resources/.DS_Store", "/meeting/resources/.DS_Store", "text/html")));

// Each file of the table asked for under its own key.
struct TypeCase {
  // Requested verbatim, so each case must be a direct hit that writes nothing.
  std::string_view key;
  // Type from the key's extension; names with no known extension, such as the shard or the dot
  // files, expect text/html.
  std::string_view content_type;
};

class FixtureTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(FixtureTypeTest, TypesTheEntry) {
  CaptureStderr();
  const Result<ServedAsset> served = resolve_asset(embedded_asset_table(), GetParam().key);
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_TRUE(served.ok());
  // Comparing the body with the optional read_asset result also fails if the entry could not be
  // read.
  EXPECT_EQ(served->body, read_asset(embedded_asset_table(), GetParam().key));
  EXPECT_EQ(served->content_type, GetParam().content_type);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FixtureTypeTest,
    ::testing::Values(
        TypeCase{"/index.html", "text/html"}, TypeCase{"/meeting/index.html", "text/html"},
        TypeCase{"/meeting/resources/images/background-1.jpg", "image/jpeg"},
        TypeCase{"/static/media/emoji.png", "image/png"}, TypeCase{"/favicon.ico", "image/vnd.microsoft.icon"},
        TypeCase{"/static/media/inter.ttf", "application/font-sfnt"},
        TypeCase{"/meeting/resources/fonts/Montserrat-Regular.ttf", "application/font-sfnt"},
        TypeCase{"/static/media/ring.mp3", "audio/mpeg"},
        TypeCase{"/meeting/resources/video/test.mp4", "video/mp4"},
        TypeCase{"/firebase-messaging-sw.js", "text/javascript"},
        TypeCase{"/static/js/main.3f2a.js", "text/javascript"},
        TypeCase{"/meeting/assets/index-4f1c.js", "text/javascript"},
        TypeCase{"/static/css/main.css", "text/css"}, TypeCase{"/static/css/2.chunk.css", "text/css"},
        TypeCase{"/static/css/3.chunk.css", "text/css"}, TypeCase{"/meeting/assets/index-9a0d.css", "text/css"},
        TypeCase{"/static/js/main.3f2a.js.LICENSE.txt", "text/plain"},
        TypeCase{"/meeting/resources/face-detector-models/tiny_face_detector_model-weights_manifest.json",
                 "application/json"},
        TypeCase{"/static/media/logo.svg", "image/svg+xml"},
        TypeCase{"/meeting/resources/images/mic.svg", "image/svg+xml"},
        TypeCase{"/meeting/resources/face-detector-models/tiny_face_detector_model-shard1", "text/html"},
        TypeCase{"/meeting/resources/.DS_Store", "text/html"},
        TypeCase{"/meeting/resources/images/.DS_Store", "text/html"},
        TypeCase{"/meeting/resources/._images", "text/html"}, TypeCase{"/._index.html", "text/html"}));

TEST(ResolveAsset, TypesByTheRequestPathNotTheKeyFound) {
  testing::HandTable hand;
  hand.file("/index.html", "<html>portal</html>").file("/notes.txt.html", "plain words");
  CaptureStderr();
  // The answer comes from "/notes.txt.html" after the fallback line, yet its type follows the
  // ".txt" of the request, not the ".html" key that was read.
  const Result<ServedAsset> served = resolve_asset(hand.table(), "/notes.txt");
  EXPECT_EQ(GetCapturedStderr(), fallback_line("notes.txt"));
  ASSERT_TRUE(served.ok());
  EXPECT_EQ(served->body, "plain words");
  EXPECT_EQ(served->content_type, "text/plain");
}

TEST(ResolveAsset, ConvertsHtmlEntriesToUtf8) {
  const std::string broken = "<html>caf\xE9 \xF0\x9F\x98\x80 \xED\xA0\x80</html>";
  testing::HandTable hand;
  hand.file("/index.html", "<html></html>").file("/broken.html", broken).file("/broken.bin", broken);

  // Only the .html entry is repaired. Each invalid byte becomes U+FFFD, so the lone byte gives one
  // and the three forbidden bytes give three, while the valid four-byte sequence stays. The .bin
  // entry with the same bytes comes back unchanged.
  const Result<ServedAsset> html = resolve_asset(hand.table(), "/broken.html");
  ASSERT_TRUE(html.ok());
  EXPECT_EQ(html->body, "<html>caf\xEF\xBF\xBD \xF0\x9F\x98\x80 \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</html>");

  const Result<ServedAsset> binary = resolve_asset(hand.table(), "/broken.bin");
  ASSERT_TRUE(binary.ok());
  EXPECT_EQ(binary->body, broken);
}

// The table has no root page, so every try misses and the error carries P, decoded and without its
// trailing slash; the fallback line is still written first.
TEST(ResolveAsset, NotFoundCarriesTheNormalisedPath) {
  testing::HandTable hand;
  hand.file("/other.txt", "x");
  CaptureStderr();
  const Result<ServedAsset> served = resolve_asset(hand.table(), "/%6Eowhere/");
  EXPECT_EQ(GetCapturedStderr(), fallback_line("nowhere"));
  ASSERT_FALSE(served.ok());
  EXPECT_EQ(served.error().message, "nowhere");
}

TEST(ResolveAsset, CorruptEntryFallsThroughToTheNextTry) {
  const std::string page = "<!DOCTYPE html><p>meeting</p>";
  // The 5004 input bytes are compressed and the stream is then cut in half, so it cannot finish
  // decoding.
  std::string truncated = testing::brotli_compress(std::string(5000, 'x') + "tail");
  truncated.resize(truncated.size() / 2);

  // The exact key holds bytes that are not brotli and the ".html" try holds the cut stream; both
  // are passed over and "/meeting/index.html" answers, with still only one fallback line.
  testing::HandTable hand;
  hand.file("/index.html", "<html>portal</html>")
      .raw("/meeting", "\xFF\xFF\xFF\xFF not brotli")
      .raw("/meeting.html", truncated)
      .file("/meeting/index.html", page);
  CaptureStderr();
  const Result<ServedAsset> served = resolve_asset(hand.table(), "/meeting");
  EXPECT_EQ(GetCapturedStderr(), fallback_line("meeting"));
  ASSERT_TRUE(served.ok());
  EXPECT_EQ(served->body, page);
}

}  // namespace
}  // namespace ulmix
