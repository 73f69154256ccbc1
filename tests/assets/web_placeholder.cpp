// The placeholder web application of web/, packed by the real build step:
// every page, script and stylesheet answers under the path that refers to it
// with the type the web view acts on.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "core/assets/asset_resolver.h"

namespace ulmix {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Throws when the path is not found, so a failed lookup ends that test case with an error, not
// with a crash from reading an empty result.
ServedAsset served(std::string_view path) {
  Result<ServedAsset> result = resolve_asset(embedded_asset_table(), path);
  if (!result.ok()) throw std::runtime_error("not found: " + std::string(path));
  return std::move(result).value();
}

// A path of the placeholder application and the Content-Type that resolve_asset must give it.
struct TypeCase {
  std::string_view path;
  std::string_view content_type;
};

TEST(WebPlaceholder, FilesGoOutWithTheirTypes) {
  for (const TypeCase& c : {TypeCase{"/index.html", "text/html"}, TypeCase{"/meeting/index.html", "text/html"},
                            TypeCase{"/static/css/ulmix.css", "text/css"},
                            TypeCase{"/static/js/portal.js", "text/javascript"},
                            TypeCase{"/meeting/assets/meeting.css", "text/css"},
                            TypeCase{"/meeting/assets/meeting.js", "text/javascript"},
                            TypeCase{"/favicon.ico", "image/vnd.microsoft.icon"}}) {
    // Names the failing path in the report, since every case runs inside one test.
    SCOPED_TRACE(c.path);
    // The resolver must write nothing to stderr for these paths; each one is a real entry and not
    // a fallback.
    CaptureStderr();
    const ServedAsset asset = served(c.path);
    EXPECT_EQ(GetCapturedStderr(), "");
    // The served body must be exactly the stored entry, compared against the optional that
    // read_asset returns.
    EXPECT_EQ(asset.body, read_asset(embedded_asset_table(), c.path));
    EXPECT_EQ(asset.content_type, c.content_type);
  }
}

// "/", "/meeting" and "/meeting/" reach their pages. "/calendar" has no entry and gets the portal.
TEST(WebPlaceholder, RoutesReachBothPages) {
  const std::string portal = *read_asset(embedded_asset_table(), "/index.html");
  const std::string meeting = *read_asset(embedded_asset_table(), "/meeting/index.html");
  // Whatever the fallbacks print is captured and thrown away at the end.
  CaptureStderr();
  EXPECT_EQ(served("/").body, portal);
  EXPECT_EQ(served("/meeting").body, meeting);
  EXPECT_EQ(served("/meeting/").body, meeting);
  EXPECT_EQ(served("/calendar").body, portal);
  GetCapturedStderr();
}

// Every absolute path a page refers to is an entry of its own, so that no
// reference ends at a fallback page.
TEST(WebPlaceholder, PagesReferToEntries) {
  // Captures the absolute path of each src or href attribute up to its first quote, "?" or "#":
  // href="/meeting?room=123" gives "/meeting".
  const std::regex reference(R"re((?:src|href)="(/[^"?#]*))re");
  for (const std::string_view page : {"/index.html", "/meeting/index.html"}) {
    SCOPED_TRACE(page);
    const std::string html = *read_asset(embedded_asset_table(), page);
    std::set<std::string> paths;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), reference); it != std::sregex_iterator(); ++it) {
      paths.insert((*it)[1]);
    }
    // An empty set would mean the pattern matched nothing, and the check below would pass without
    // testing anything.
    EXPECT_FALSE(paths.empty());
    for (const std::string& path : paths) {
      // "/meeting" comes from the query link cut at "?"; it has no entry of its own.
      if (path == "/meeting") continue;  // a route, answered by its fallback
      EXPECT_TRUE(read_asset(embedded_asset_table(), path).has_value()) << path;
    }
  }
}

// The portal page, its script and the meeting page must keep the elements and calls that the tests
// outside this file look for: presence and notification elements, link kinds, dialog buttons, the
// meeting link, and the meeting module's return to "/".
TEST(WebPlaceholder, PortalShowsWhatTheHostGives) {
  const std::string portal = *read_asset(embedded_asset_table(), "/index.html");
  const std::string script = *read_asset(embedded_asset_table(), "/static/js/portal.js");
  for (const std::string_view part : {R"(id="presence")", R"(id="notification-permission")",
                                      R"(target="_blank")", R"(href="https://)", R"(href="mailto:)",
                                      R"(id="alert-button")", R"(id="confirm-button")", R"(id="confirm-answer")",
                                      R"(href="/meeting?room=123")"}) {
    EXPECT_NE(portal.find(part), std::string::npos) << part;
  }
  // The script must test for the host object and use the notification permission, alert and an
  // awaited confirm.
  for (const std::string_view part : {"'__VELMO__' in window", "Notification.permission", "alert(", "await confirm("}) {
    EXPECT_NE(script.find(part), std::string::npos) << part;
  }
  const std::string meeting = *read_asset(embedded_asset_table(), "/meeting/index.html");
  // The meeting page loads its script as a module from its own assets folder.
  EXPECT_NE(meeting.find(R"(<script type="module" src="/meeting/assets/)"), std::string::npos);
  EXPECT_NE(meeting.find(R"(id="room")"), std::string::npos);
  const std::string module = *read_asset(embedded_asset_table(), "/meeting/assets/meeting.js");
  EXPECT_NE(module.find("window.location.replace('/')"), std::string::npos);
}

// Desktop tests tell the pages apart by the colour of their header bars.
TEST(WebPlaceholder, HeaderBarsKeepTheirColours) {
  // Each stylesheet must hold its exact background declaration, because the header bars are told
  // apart by colour.
  EXPECT_NE(read_asset(embedded_asset_table(), "/static/css/ulmix.css")->find("background: #1f5fbf;"),
            std::string::npos);
  EXPECT_NE(read_asset(embedded_asset_table(), "/meeting/assets/meeting.css")->find("background: #1b8a5a;"),
            std::string::npos);
}

}  // namespace
}  // namespace ulmix
