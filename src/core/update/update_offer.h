#pragma once
// What a check offers the user: the version, its notes, where the package is
// and how it is signed, and the texts of the Yes/No box that offers it.

#include <string>
#include <string_view>

#include "core/util/result.h"
#include "core/util/semver.h"
#include "core/update/manifest.h"

namespace ulmix::update {

struct UpdateOffer {
  std::string version;  // canonical: "v2.3.0" is offered as "2.3.0"
  std::string notes;    // empty when the manifest has none
  std::string download_url;
  std::string signature;
  bool with_elevated_task = false;
  bool newer = false;  // above the running version in semantic-version order
};

// The offer of `manifest` for this build. Its package comes from the entry
// under `platform_key` when the manifest has "platforms" (a missing entry
// fails, however old the offered version is), else from the top level.
Result<UpdateOffer> make_update_offer(const UpdateManifest& manifest, const SemVer& app_version,
                                      std::string_view platform_key);

// "A new version of Ulmix is available! " (the trailing space included).
std::string offer_title(std::string_view app_name);
// "Ulmix 2.3.0 is now available -- you have 2.2.4.\n\nWould you like to
// install it now?\n\nRelease Notes:\n" and the notes as sent.
std::string offer_text(std::string_view app_name, std::string_view app_version, const UpdateOffer& offer);

// What the box shows of a text: all of it up to 4,000 characters; a longer
// one (notes of any length may come) is cut to its first 3,999 and "…".
std::string box_text(std::string_view text);

}  // namespace ulmix::update
