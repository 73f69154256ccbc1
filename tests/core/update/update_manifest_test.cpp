/*
 * Checks how a manifest JSON is read for the build's platform key "linux-x86_64" and turned into
 * an offer against the running version 2.2.4. offer_of chains read_update_manifest and
 * make_update_offer and returns the first error, so each table row checks either the offered
 * version, the newer flag and the download address, or the exact error text. Further tests cover
 * the date format, the offer box texts and the elevated-task flag.
 */
#include "core/update/manifest.h"
#include "core/update/update_offer.h"

#include <gtest/gtest.h>

#include <string>

namespace ulmix::update {
namespace {

using nlohmann::json;

const std::string key = "linux-x86_64";
const SemVer running = SemVer::parse("2.2.4").value();

// Stops at a reading error, so make_update_offer only ever sees a manifest that was read.
Result<UpdateOffer> offer_of(const std::string& manifest_text) {
  Result<UpdateManifest> manifest = read_update_manifest(json::parse(manifest_text), key);
  if (!manifest) return manifest.error();
  return make_update_offer(*manifest, running, key);
}

// One accepted manifest, with the expected version text, whether it is newer than 2.2.4, and the
// download address used.
struct Accepted {
  std::string manifest;
  std::string version;
  bool newer;
  std::string url;
};

class ManifestAccepted : public testing::TestWithParam<Accepted> {};

TEST_P(ManifestAccepted, GivesTheOffer) {
  Result<UpdateOffer> offer = offer_of(GetParam().manifest);
  ASSERT_TRUE(offer.ok()) << offer.error().message;
  EXPECT_EQ(offer->version, GetParam().version);
  EXPECT_EQ(offer->newer, GetParam().newer);
  EXPECT_EQ(offer->download_url, GetParam().url);
}

// Top-level download fields shared by most rows; rows with a `platforms` entry for the key use
// that entry's address instead.
const std::string top = R"("url": "https://u.test/p.zip", "signature": "c2ln")";
const std::string platforms =
    R"("platforms": {"linux-x86_64": {"url": "https://u.test/linux.zip", "signature": "c2ln"},
                     "windows-x86_64": {"bogus": 1}})";

// Leading "v" characters are dropped, even two, and "name" can stand in for "version". The same
// version, its pre-release and older versions are not newer, while "2.2.4+7" is. Null notes are
// accepted, and so are pub_date values with a lower-case "t", a leap second or an offset.
INSTANTIATE_TEST_SUITE_P(
    Table, ManifestAccepted,
    testing::Values(
        Accepted{R"({"version": "2.3.0", )" + top + "}", "2.3.0", true, "https://u.test/p.zip"},
        Accepted{R"({"version": "v2.3.0", )" + top + "}", "2.3.0", true, "https://u.test/p.zip"},
        Accepted{R"({"version": "vv2.3.0", )" + top + "}", "2.3.0", true, "https://u.test/p.zip"},
        Accepted{R"({"name": "2.3.0", )" + top + "}", "2.3.0", true, "https://u.test/p.zip"},
        Accepted{R"({"version": "2.2.4", )" + top + "}", "2.2.4", false, "https://u.test/p.zip"},
        Accepted{R"({"version": "v2.2.4", )" + top + "}", "2.2.4", false, "https://u.test/p.zip"},
        Accepted{R"({"version": "2.2.4-rc.1", )" + top + "}", "2.2.4-rc.1", false, "https://u.test/p.zip"},
        Accepted{R"({"version": "2.2.4+7", )" + top + "}", "2.2.4+7", true, "https://u.test/p.zip"},
        Accepted{R"({"version": "2.2.3", )" + top + "}", "2.2.3", false, "https://u.test/p.zip"},
        // Only the build's own entry is read; the others may be anything.
        Accepted{R"({"version": "2.3.0", "url": 5, )" + platforms + "}", "2.3.0", true,
                 "https://u.test/linux.zip"},
        Accepted{R"({"version": "2.3.0", "pub_date": "2026-12-01T09:30:00Z", "notes": null, )" + top + "}",
                 "2.3.0", true, "https://u.test/p.zip"},
        Accepted{R"({"version": "2.3.0", "pub_date": "2024-02-29t23:59:60.123-05:30", "extra": [1], )" + top +
                     "}",
                 "2.3.0", true, "https://u.test/p.zip"}));

// A manifest and the exact error text it must produce.
struct Refused {
  std::string manifest;
  std::string message;
};

class ManifestRefused : public testing::TestWithParam<Refused> {};

TEST_P(ManifestRefused, WithItsText) {
  Result<UpdateOffer> offer = offer_of(GetParam().manifest);
  ASSERT_FALSE(offer.ok()) << GetParam().manifest;
  EXPECT_EQ(offer.error().message, GetParam().message);
}

// Errors name the field. `version` and `name` together count as a duplicate, and a date needs its
// time part. A relative url is refused with the Url parser's own text, and a platforms entry needs
// both url and signature.
INSTANTIATE_TEST_SUITE_P(
    Table, ManifestRefused,
    testing::Values(
        Refused{R"([1, 2])", "JSON error: invalid type: an array, expected an update manifest object"},
        Refused{"{" + top + "}", "JSON error: missing field `version`"},
        Refused{R"({"version": "2.3.0", "name": "2.3.0", )" + top + "}",
                "JSON error: duplicate field `version` (given as `version` and as `name`)"},
        Refused{R"({"version": 230, )" + top + "}",
                "JSON error: invalid type: a number, expected a string for `version`"},
        Refused{R"({"version": "2.3", )" + top + "}",
                "JSON error: invalid value for `version`: \"2.3\" is not of the form major.minor.patch"},
        Refused{R"({"version": "2.3.0", "notes": ["a"], )" + top + "}",
                "JSON error: invalid type: an array, expected a string for `notes`"},
        Refused{R"({"version": "2.3.0", "pub_date": "2026-13-01T00:00:00Z", )" + top + "}",
                "JSON error: invalid value for `pub_date`: month out of range"},
        Refused{R"({"version": "2.3.0", "pub_date": "2026-12-01", )" + top + "}",
                "JSON error: invalid value for `pub_date`: expected \"T\" between the date and the time"},
        Refused{R"({"version": "2.3.0", "signature": "c2ln"})",
                "JSON error: the `url` field was not set on the updater response"},
        Refused{R"({"version": "2.3.0", "url": "https://u.test/p.zip"})",
                "JSON error: the `signature` field was not set on the updater response"},
        Refused{R"({"version": "2.3.0", "url": "/p.zip", "signature": "c2ln"})",
                "JSON error: invalid value for `url`: " + Url::parse("/p.zip").error().message},
        Refused{R"({"version": "2.3.0", "url": "https://u.test/p.zip", "signature": "c2ln", "with_elevated_task": 1})",
                "JSON error: invalid type: a number, expected a boolean for `with_elevated_task`"},
        Refused{R"({"version": "2.3.0", "platforms": [], )" + top + "}",
                "JSON error: invalid type: an array, expected an object for `platforms`"},
        Refused{R"({"version": "2.3.0", "platforms": {"linux-x86_64": {"signature": "c2ln"}}})",
                "JSON error: missing field `url`"},
        Refused{R"({"version": "2.3.0", "platforms": {"linux-x86_64": {"url": "https://u.test/p"}}})",
                "JSON error: missing field `signature`"},
        // A missing entry fails even for a version that is not newer.
        Refused{R"({"version": "2.2.4", "platforms": {"windows-x86_64": {"url": "https://u.test/p", "signature": "s"}}, )" +
                    top + "}",
                "the platform `linux-x86_64` was not found on the response `platforms` object"}));

// Accepted forms include a fraction, offsets, a leap second and a space in place of "T". Refused
// forms lack an offset, have an empty fraction, or name a day that does not exist (1900 was no
// leap year, April has 30 days). Others use hour 24 or an offset hour of 24, drop the offset's
// colon, carry trailing text or have a two-digit year.
TEST(ManifestDates, FollowRfc3339) {
  for (const char* good : {"1985-04-12T23:20:50.52Z", "1996-12-19T16:39:57-08:00", "1990-12-31T23:59:60Z",
                           "2000-02-29 00:00:00+00:00"}) {
    EXPECT_TRUE(check_rfc3339_date_time(good).ok()) << good;
  }
  for (const char* bad : {"", "1985-04-12T23:20:50", "1985-04-12T23:20:50.Z", "1900-02-29T00:00:00Z",
                          "1985-04-31T00:00:00Z", "1985-04-12T24:00:00Z", "1985-04-12T23:20:50+0100",
                          "1985-04-12T23:20:50Zjunk", "85-04-12T23:20:50Z", "1985-04-12T23:20:50+24:00"}) {
    EXPECT_FALSE(check_rfc3339_date_time(bad).ok()) << bad;
  }
}

TEST(OfferBox, TextsCharacterForCharacter) {
  // Version "v2.3.0" appears as "2.3.0" in the text, and the notes follow the heading verbatim.
  Result<UpdateOffer> offer = offer_of(R"({"version": "v2.3.0", "notes": "Faster joins.\n- fixes", )" + top + "}");
  ASSERT_TRUE(offer.ok());
  EXPECT_EQ(offer_title("Ulmix"), "A new version of Ulmix is available! ");
  EXPECT_EQ(offer_text("Ulmix", "2.2.4", *offer),
            "Ulmix 2.3.0 is now available -- you have 2.2.4.\n\nWould you like to install it now?\n\n"
            "Release Notes:\nFaster joins.\n- fixes");

  // Without notes, the text ends right after the "Release Notes:" heading.
  Result<UpdateOffer> bare = offer_of(R"({"version": "2.3.0", )" + top + "}");
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(bare->notes, "");
  EXPECT_TRUE(offer_text("Ulmix", "2.2.4", *bare).ends_with("?\n\nRelease Notes:\n"));
}

TEST(OfferFlags, ElevatedTaskFromTheUsedEntry) {
  // The platform entry's flag and signature win over the top-level ones.
  Result<UpdateOffer> entry = offer_of(
      R"({"version": "2.3.0", "with_elevated_task": false,
          "platforms": {"linux-x86_64": {"url": "https://u.test/a", "signature": "s", "with_elevated_task": true}}})");
  ASSERT_TRUE(entry.ok());
  EXPECT_TRUE(entry->with_elevated_task);
  EXPECT_EQ(entry->signature, "s");

  // Without platforms, the top-level flag is used.
  Result<UpdateOffer> top_level = offer_of(R"({"version": "2.3.0", "with_elevated_task": true, )" + top + "}");
  ASSERT_TRUE(top_level.ok());
  EXPECT_TRUE(top_level->with_elevated_task);
}

}  // namespace
}  // namespace ulmix::update
