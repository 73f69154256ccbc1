/*
 * Builds the update offer from a parsed manifest and formats the texts of the box that presents
 * it; box_text bounds a text by UTF-8 characters rather than bytes.
 */
#include "core/update/update_offer.h"

#include "core/util/utf8.h"

namespace ulmix::update {
namespace {

constexpr std::size_t box_characters = 4000;

}  // namespace

Result<UpdateOffer> make_update_offer(const UpdateManifest& manifest, const SemVer& app_version,
                                      std::string_view platform_key) {
  // With "platforms" present only the platform entry counts and the top-level one is ignored, and
  // without it the reverse.
  const PlatformEntry* entry = manifest.has_platforms ? (manifest.platform ? &*manifest.platform : nullptr)
                                                      : (manifest.top_level ? &*manifest.top_level : nullptr);
  if (!entry) {
    return Error{"the platform `" + std::string(platform_key) + "` was not found on the response `platforms` object"};
  }
  UpdateOffer offer;
  offer.version = manifest.version.to_string();
  offer.notes = manifest.notes.value_or("");
  offer.download_url = entry->url.serialize();
  offer.signature = entry->signature;
  offer.with_elevated_task = entry->with_elevated_task;
  // An equal or older version still yields an offer, only with newer false.
  offer.newer = manifest.version > app_version;
  return offer;
}

std::string offer_title(std::string_view app_name) {
  return "A new version of " + std::string(app_name) + " is available! ";
}

std::string offer_text(std::string_view app_name, std::string_view app_version, const UpdateOffer& offer) {
  return std::string(app_name) + " " + offer.version + " is now available -- you have " + std::string(app_version) +
         ".\n\nWould you like to install it now?\n\nRelease Notes:\n" + offer.notes;
}

std::string box_text(std::string_view text) {
  // Example: 5,000 characters fail this test and become 3,999 characters and "…", 4,000 in all;
  // 4,000 or fewer are kept as they are.
  if (utf8_prefix(text, box_characters).size() == text.size()) return std::string(text);
  return std::string(utf8_prefix(text, box_characters - 1)) + "\u2026";
}

}  // namespace ulmix::update
