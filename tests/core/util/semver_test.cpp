/*
 * Tests SemVer parsing into numbers and dot-separated pre-release and build identifiers, the
 * rejection of loose text, and printing back the same text. It also tests the ordering that
 * decides whether an offered version is newer than the running one.
 */
#include "core/util/semver.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ulmix {
namespace {

TEST(SemVer, ParsesParts) {
  Result<SemVer> version = SemVer::parse("2.2.4");
  ASSERT_TRUE(version.ok());
  EXPECT_EQ(version->major, 2u);
  EXPECT_EQ(version->minor, 2u);
  EXPECT_EQ(version->patch, 4u);
  EXPECT_TRUE(version->pre_release.empty());
  EXPECT_TRUE(version->build.empty());

  // Identifiers may contain hyphens. "007a" is allowed as a pre-release identifier because it is
  // not numeric, and build identifiers may keep leading zeros.
  Result<SemVer> full = SemVer::parse("10.0.1-rc.1-x.007a+build.007.sha-5");
  ASSERT_TRUE(full.ok()) << full.error().message;
  EXPECT_EQ(full->pre_release, (std::vector<std::string>{"rc", "1-x", "007a"}));
  EXPECT_EQ(full->build, (std::vector<std::string>{"build", "007", "sha-5"}));
  EXPECT_EQ(full->to_string(), "10.0.1-rc.1-x.007a+build.007.sha-5");

  // The largest 64-bit value parses; one more is rejected in the table below.
  Result<SemVer> large = SemVer::parse("18446744073709551615.0.0");
  ASSERT_TRUE(large.ok());
  EXPECT_EQ(large->major, 18446744073709551615ULL);
}

class SemVerRejects : public testing::TestWithParam<std::string> {};

TEST_P(SemVerRejects, Text) {
  Result<SemVer> version = SemVer::parse(GetParam());
  EXPECT_FALSE(version.ok()) << GetParam() << " parsed as " << version->to_string();
}

// Refused: fewer or more than three numbers, a "v" or spaces, and leading zeros in a number or a
// numeric pre-release identifier. Also refused: signs, empty identifiers or suffixes, characters
// other than letters, digits and hyphen, and a second "+".
INSTANTIATE_TEST_SUITE_P(Table, SemVerRejects,
                         testing::Values("", "2", "2.2", "2.2.4.0", "v2.2.4", " 2.2.4", "2.2.4 ", "02.2.4",
                                         "2.02.4", "2.2.04", "2.2.-4", "2.2.+4", "a.b.c", "2..4", "2.2.4-",
                                         "2.2.4+", "2.2.4-rc..1", "2.2.4-01", "2.2.4-rc.01", "2.2.4+a..b",
                                         "2.2.4-rc_1", "2.2.4+a+b", "2.2.4-\xc3\xa9",
                                         "18446744073709551616.0.0"));

TEST(SemVer, CanonicalText) {
  for (std::string text : {"0.0.0", "2.2.4", "2.3.0-alpha", "1.0.0-0.3.7", "1.0.0-x-y-z.--", "2.2.4+7",
                           "1.0.0-beta+exp.sha.5114f85"}) {
    Result<SemVer> version = SemVer::parse(text);
    ASSERT_TRUE(version.ok()) << text;
    EXPECT_EQ(version->to_string(), text);
  }
}

// Each row is strictly lower than the next.
TEST(SemVer, OrderAscending) {
  // Numeric pre-release identifiers compare by value, even past 64 bits, and sort below
  // alphanumeric ones. A pre-release sorts below its release, and a build suffix sorts above the
  // same version without one.
  const std::vector<std::string> ascending = {
      "1.0.0-0",         "1.0.0-1",        "1.0.0-2",      "1.0.0-10",      "1.0.0-99999999999999999999999",
      "1.0.0-alpha",     "1.0.0-alpha.1",  "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
      "1.0.0-beta.11",   "1.0.0-rc.1",     "1.0.0",        "1.0.0+0",       "1.0.0+1",
      "1.0.0+2",         "1.0.0+10",     "1.0.0+a",       "1.0.0+a.1",
      "1.0.0+b",         "1.0.1",          "1.1.0",        "1.10.0",        "2.0.0",
      "2.2.4-rc.1",      "2.2.4",          "2.2.4+7",      "2.2.5",         "2.3.0",
      "10.0.0",
  };
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    Result<SemVer> lower = SemVer::parse(ascending[i]);
    Result<SemVer> higher = SemVer::parse(ascending[i + 1]);
    ASSERT_TRUE(lower.ok() && higher.ok()) << ascending[i] << " / " << ascending[i + 1];
    EXPECT_LT(*lower, *higher) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(*higher, *lower) << ascending[i + 1] << " > " << ascending[i];
    EXPECT_NE(*lower, *higher);
  }
}

// Numeric build identifiers count by their value, however they are written.
TEST(SemVer, BuildNumbersByValue) {
  struct Case {
    std::string lower;
    std::string higher;
  };
  // Leading zeros do not count, so 010 is ten and sorts above 9; a numeric build identifier sorts
  // below an alphanumeric one.
  for (const Case& c : {Case{"2.2.4+9", "2.2.4+010"}, Case{"2.2.4+01", "2.2.4+2"}, Case{"2.2.4+1.09", "2.2.4+1.10"},
                        Case{"2.2.4+007", "2.2.4+a"}}) {
    EXPECT_LT(*SemVer::parse(c.lower), *SemVer::parse(c.higher)) << c.lower << " < " << c.higher;
  }
  // Equal by value means equal, not just not lower.
  for (auto [a, b] : {std::pair{"2.2.4+01", "2.2.4+1"}, std::pair{"2.2.4+0", "2.2.4+000"},
                      std::pair{"2.2.4+1.007.x", "2.2.4+1.7.x"}}) {
    EXPECT_EQ(*SemVer::parse(a), *SemVer::parse(b)) << a << " = " << b;
    EXPECT_FALSE(*SemVer::parse(a) > *SemVer::parse(b)) << a << " > " << b;
  }
}

TEST(SemVer, NewerThanTheRunningVersion) {
  const SemVer current = *SemVer::parse("2.2.4");
  struct Case {
    std::string offered;
    bool newer;
  };
  // Because a build suffix ranks higher, 2.2.4+7 counts as newer than 2.2.4, while 2.2.4-rc.1 does
  // not.
  for (const Case& c : {Case{"2.2.4", false}, Case{"2.2.4-rc.1", false}, Case{"2.2.3", false},
                        Case{"2.2.4+7", true}, Case{"2.2.5-alpha", true}, Case{"2.3.0", true},
                        Case{"3.0.0-0", true}}) {
    EXPECT_EQ(*SemVer::parse(c.offered) > current, c.newer) << c.offered;
  }
  EXPECT_EQ(*SemVer::parse("2.2.4"), current);
}

}  // namespace
}  // namespace ulmix
