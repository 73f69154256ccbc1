/*
 * Checks deep_link_target against a table of cases read from the JSON file that
 * ULMIX_DEEP_LINK_CASES names, one parameterized test per row named after the row, and checks that
 * navigation_script wraps a target in one window.location.replace call.
 */
#include "core/instance/deep_link.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ulmix {
namespace {

struct TargetCase {
  std::string name;
  std::string link;
  std::string target;
};

// The table is shared with the test that runs each navigation script in a
// JavaScript engine.
std::vector<TargetCase> target_cases() {
  // A missing or malformed file makes parse throw while the suite is being instantiated, and a row
  // without name, link or target makes at() throw.
  std::ifstream file(ULMIX_DEEP_LINK_CASES);
  std::vector<TargetCase> cases;
  for (const auto& row : nlohmann::json::parse(file)) {
    cases.push_back({row.at("name"), row.at("link"), row.at("target")});
  }
  return cases;
}

class DeepLinkTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(DeepLinkTarget, RewritesTheLinkToAPathOnTheOwnOrigin) {
  EXPECT_EQ(deep_link_target(GetParam().link), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeepLinkTarget, testing::ValuesIn(target_cases()),
                         [](const auto& row) { return row.param.name; });

TEST(NavigationScript, IsOneReplaceCallWithTheLiteral) {
  EXPECT_EQ(navigation_script("/meeting?room=1"), R"(window.location.replace("/meeting?room=1");)");
}

}  // namespace
}  // namespace ulmix
