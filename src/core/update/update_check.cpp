/*
 * Runs an update check in two steps. find_update tries each configured endpoint in turn: it fills
 * in the placeholders, fetches the manifest through UpdateHttp, and turns the first manifest that
 * reads correctly into an offer. run_update_check then reports that result and, once the person
 * agrees, downloads the package with progress events. It verifies the signature before install is
 * ever called. Every outcome goes out through the given emit function.
 */
#include "core/update/update_check.h"

#include "core/update/update_events.h"
#include "core/util/url.h"

namespace ulmix::update {
namespace {

constexpr std::string_view no_manifest = "Could not fetch a valid release JSON from the remote";
constexpr std::string_view no_endpoints =
    "Unable to prepare the updater: Unable to check update, `url` is required.";

// Each search resumes after the inserted value, so a value that contains the placeholder is not
// expanded again.
void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

Result<nlohmann::json> parse_body(const std::string& body) {
  try {
    return nlohmann::json::parse(body);
  } catch (const nlohmann::json::parse_error& error) {
    std::string_view what = error.what();
    // This strips the library's bracketed exception id and the space after it, so the message
    // begins with the description.
    if (std::size_t end = what.find("] "); what.starts_with("[json.exception") && end != std::string_view::npos) {
      what.remove_prefix(end + 2);
    }
    return Error{"Velmo API error: error decoding response body: " + std::string(what)};
  }
}

}  // namespace

std::string expand_endpoint(std::string_view endpoint, std::string_view current_version,
                            const UpdatePlatform& platform) {
  std::string text(endpoint);
  replace_all(text, "{{current_version}}", current_version);
  replace_all(text, "{{target}}", platform.target);
  replace_all(text, "{{arch}}", platform.arch);
  return text;
}

Result<std::optional<UpdateOffer>> find_update(const UpdateCheckSettings& settings, UpdateHttp& http) {
  // An absent list fails like an empty one here, though run_update_check has already returned
  // silently when the list is absent.
  const std::vector<std::string>& endpoints = settings.endpoints ? *settings.endpoints : std::vector<std::string>{};
  if (endpoints.empty()) return Error{std::string(no_endpoints)};
  const std::string current_version = settings.app_version.to_string();
  std::optional<Error> last_failure;
  std::optional<UpdateManifest> manifest;
  for (const std::string& endpoint : endpoints) {
    Result<Url> address = Url::parse(expand_endpoint(endpoint, current_version, settings.platform));
    // An endpoint that does not parse is skipped and leaves last_failure unchanged.
    if (!address) continue;
    ManifestOutcome outcome = http.fetch_manifest(address->serialize());
    // A failed body read ends the whole check at once; no further endpoint is tried.
    if (auto* failed = std::get_if<BodyFailed>(&outcome)) return Error{"Velmo API error: " + failed->description};
    const auto* reply = std::get_if<ManifestReply>(&outcome);
    if (!reply || reply->status < 200 || reply->status > 299) continue;
    // A 204 means there is no update and is answered before any body is parsed.
    if (reply->status == 204) return std::optional<UpdateOffer>{};
    Result<nlohmann::json> body = parse_body(reply->body);
    // Invalid JSON ends the check, whereas a manifest that cannot be read only moves on to the
    // next endpoint.
    if (!body) return body.error();
    Result<UpdateManifest> read = read_update_manifest(*body, settings.platform.key());
    if (!read) {
      // Only the latest read failure is kept. For example, if endpoint A has an unreadable
      // manifest and B answers 500, A's error is returned rather than no_manifest.
      last_failure = read.error();
      continue;
    }
    last_failure.reset();
    manifest = std::move(read.value());
    break;
  }
  if (last_failure) return *last_failure;
  if (!manifest) return Error{std::string(no_manifest)};
  Result<UpdateOffer> offer = make_update_offer(*manifest, settings.app_version, settings.platform.key());
  if (!offer) return offer.error();
  return std::optional<UpdateOffer>{std::move(offer.value())};
}

void run_update_check(const UpdateCheckSettings& settings, const UpdateCheckParts& parts) {
  if (!settings.endpoints) return;
  auto fail = [&](std::string_view message) { parts.emit(update_status_event, error_payload(message)); };

  Result<std::optional<UpdateOffer>> found = find_update(settings, *parts.http);
  if (!found) return fail(found.error().message);
  // Both a 204 and an offer that is not newer produce UPTODATE.
  if (!*found || !(*found)->newer) return parts.emit(update_status_event, status_payload("UPTODATE"));
  const UpdateOffer& offer = **found;

  // Answering No ends the check without emitting any event.
  if (!parts.ask(offer_title(settings.app_name),
                 box_text(offer_text(settings.app_name, settings.app_version.to_string(), offer)))) {
    return;
  }

  Result<std::vector<std::uint8_t>> package =
      parts.http->download(offer.download_url, [&](std::size_t piece, std::optional<std::uint64_t> length) {
        parts.emit(download_progress_event, progress_payload(piece, length));
      });
  if (!package) return fail(package.error().message);
  parts.emit(update_status_event, status_payload("DOWNLOADED"));

  // The configured key and the offer's signature are passed through unchanged, and verify does the
  // parsing.
  if (Result<void> verified = parts.verify(settings.public_key, offer.signature, *package); !verified) {
    return fail(verified.error().message);
  }

  InstallRequest request;
  request.with_elevated_task = offer.with_elevated_task;
  request.host_arguments = settings.host_arguments;
  request.install_mode = settings.install_mode;
  request.installer_args = settings.installer_args;
  Error failure = parts.install(*package, request);
  // install returns only on failure, and an empty message means there is nothing to report.
  if (!failure.message.empty()) fail(failure.message);
}

}  // namespace ulmix::update
