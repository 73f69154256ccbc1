/*
 * Checks the JavaScript text that the bridge generates. document_start_scripts turns a key, the
 * drawn names, the window labels, the current label, a flag and user scripts into four scripts,
 * and the tests assert what each one holds. They also check that BridgeNames::draw gives fresh
 * version-4 UUIDs, and they pin the exact text of the label update and event delivery scripts.
 */
#include "bridge-js/bridge_scripts.h"

#include <gtest/gtest.h>

#include "core/util/utf8.h"

#include <array>
#include <regex>
#include <string>
#include <vector>

namespace ulmix {
namespace {

using nlohmann::json;

// A fixed key, so the text it turns into inside the main script is known in advance and can be
// searched for.
InvokeKey fixed_key() { return InvokeKey(std::array<std::uint8_t, 16>{0x86, 0x4F, 0xD2, 0x6F}); }

// The search restarts one character after each hit, so overlapping hits count: "aa" is found 3
// times in "aaaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(DocumentStartScripts, FillInThisRunsValues) {
  InvokeKey key = fixed_key();
  BridgeNames names = BridgeNames::draw();
  // The fields are given by position: key, names, the labels of the windows, the current label,
  // the flag that lands in the `if (false)` freeze line, and the user scripts.
  auto scripts = document_start_scripts({&key, &names, {"main"}, "main", false, {"let a = 1;"}});
  // Four scripts: the metadata script at index 1, the main script holding the key and names at
  // index 2, and the user scripts at index 3.
  ASSERT_EQ(scripts.size(), 4u);
  // No template placeholder is left unfilled in any script.
  for (const auto& script : scripts) EXPECT_EQ(script.find("__ULMIX_"), std::string::npos) << script;
  // The key is a constant of the main script only.
  EXPECT_EQ(count(scripts[2], "\"Hello000000000000000\""), 1u);
  for (std::size_t i : {0u, 1u, 3u}) EXPECT_EQ(scripts[i].find("Hello0000"), std::string::npos);
  EXPECT_EQ(count(scripts[2], "\"" + names.event_delivery + "\""), 1u);
  EXPECT_EQ(count(scripts[2], "\"" + names.event_listeners + "\""), 1u);
  EXPECT_NE(scripts[2].find("if (false) Object.freeze(Object.prototype);"), std::string::npos);
  // Each user script is wrapped in its own function call, so its `let` bindings stay out of the
  // page's global scope.
  EXPECT_EQ(scripts[3], "(function () { let a = 1; })();");
}

TEST(DocumentStartScripts, MetadataListsTheWindowsAndThisOne) {
  InvokeKey key = fixed_key();
  BridgeNames names = BridgeNames::draw();
  struct Case {
    std::vector<std::string> labels;
    std::string current;
    std::string windows;
  };
  // The current label is listed even when the labels are empty, and it is appended when missing,
  // e.g. {"main"} with "second" gives ["main","second"]. Quotes and U+2028 are escaped in both
  // places.
  const std::vector<Case> cases = {
      {{"main"}, "main", "[\"main\"]"},
      {{}, "main", "[\"main\"]"},
      {{"main"}, "second", "[\"main\",\"second\"]"},
      {{"a\"b"}, "\u2028</script>", "[\"a\\\"b\",\"\\u2028</script>\"]"},
  };
  for (const auto& c : cases) {
    auto scripts = document_start_scripts({&key, &names, c.labels, c.current, false, {}});
    // The window list becomes objects through `.map(`, and the current label is written as a
    // JavaScript string literal.
    EXPECT_NE(scripts[1].find("__windows: " + c.windows + ".map("), std::string::npos) << scripts[1];
    EXPECT_NE(scripts[1].find("label: " + javascript_string_literal(c.current) + " }"), std::string::npos)
        << scripts[1];
  }
}

TEST(BridgeNames, AreDistinctUuids) {
  BridgeNames names = BridgeNames::draw();
  // Version 4 UUID in lower case: the version digit is 4 and the variant digit is one of 8, 9, a
  // or b.
  std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(names.event_delivery, uuid)) << names.event_delivery;
  EXPECT_TRUE(std::regex_match(names.event_listeners, uuid)) << names.event_listeners;
  EXPECT_NE(names.event_delivery, names.event_listeners);
  // A second draw gives another name, so names differ from one run to the next.
  EXPECT_NE(BridgeNames::draw().event_delivery, names.event_delivery);
}

TEST(HostScripts, UpdateLabelsAndDeliverEvents) {
  EXPECT_EQ(window_labels_script({"main", "x"}),
            "if (window.__VELMO_METADATA__) window.__VELMO_METADATA__.__windows = "
            "[\"main\",\"x\"].map(function (label) { return { label: label }; });");
  // Names are set directly, so the delivery function's name is the known "n1".
  BridgeNames names{"n1", "n2"};
  EXPECT_EQ(event_script(names, "velmo://file-drop", "main", json{{"paths", {"/tmp/\u00e9"}}}),
            "if (window[\"n1\"]) window[\"n1\"]({\"event\":\"velmo://file-drop\","
            "\"payload\":{\"paths\":[\"/tmp/\\u00e9\"]},\"windowLabel\":\"main\"});");
}

}  // namespace
}  // namespace ulmix
