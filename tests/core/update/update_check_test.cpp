// The check's steps in order, over a scripted update host. The libcurl client
// itself is tested against a real local HTTPS host (tests/update-check/);
// here a table of replies stands in so that every branch of the loop and
// every event sequence can be named.
#include "core/update/update_check.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/update/update_events.h"

namespace ulmix::update {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Stands in for the update host. Manifest replies come from a script in the order given, and a
// download is assembled from scripted pieces. Every requested address is recorded so the tests can
// compare them.
class ScriptedHost : public UpdateHttp {
 public:
  // One reply per manifest request, consumed from the front; a test scripts at least as many
  // replies as the check will make requests.
  std::deque<ManifestOutcome> replies;
  std::vector<std::string> asked;
  std::vector<std::string> pieces;
  // Passed unchanged with every piece; left empty, progress events carry a null total.
  std::optional<std::uint64_t> content_length;
  // When set, the download fails with exactly this text before any piece is reported.
  std::optional<std::string> download_failure;
  std::vector<std::string> downloads;

  ManifestOutcome fetch_manifest(const std::string& url) override {
    asked.push_back(url);
    ManifestOutcome next = replies.front();
    replies.pop_front();
    return next;
  }

  // Reports each piece's size to the observer before appending it, so pieces {"ab", "cde", "f"}
  // give callbacks of 2, 3 and 1 and a body of "abcdef".
  Result<std::vector<std::uint8_t>> download(const std::string& url, const PieceObserver& on_piece) override {
    downloads.push_back(url);
    if (download_failure) return Error{*download_failure};
    std::vector<std::uint8_t> body;
    for (const std::string& piece : pieces) {
      on_piece(piece.size(), content_length);
      body.insert(body.end(), piece.begin(), piece.end());
    }
    return body;
  }
};

// Newer than the running 2.2.4, so it leads to an offer; `old` is the running version itself, and
// `invalid` lacks a version.
const std::string valid =
    R"({"version": "2.3.0", "notes": "n", "url": "https://u.test/p.zip", "signature": "c2ln"})";
const std::string old = R"({"version": "2.2.4", "url": "https://u.test/p.zip", "signature": "c2ln"})";
const std::string invalid = R"({"url": "https://u.test/p.zip", "signature": "c2ln"})";

// Builds a reply that reached the host; `NoReply` and `BodyFailed` cover the other outcomes.
ManifestOutcome reply(int status, std::string body = "") { return ManifestReply{status, std::move(body)}; }

class Check : public testing::Test {
 protected:
  ScriptedHost host;
  UpdateCheckSettings settings;
  std::vector<std::pair<std::string, ordered_json>> events;
  std::vector<std::string> boxes;
  // What the person answers in the offer box; false stops the check right after the box.
  bool answer = true;
  std::optional<std::string> verify_failure;
  std::optional<std::string> install_failure;
  std::vector<std::string> verified;  // key, signature, package
  std::vector<InstallRequest> installs;

  // One endpoint and the running version 2.2.4 by default; tests replace fields before calling
  // run().
  Check() {
    settings.app_name = "Ulmix";
    settings.app_version = SemVer::parse("2.2.4").value();
    settings.endpoints = std::vector<std::string>{"https://u.test/releases/latest.json"};
    settings.public_key = "a2V5";
    settings.platform = {"linux", "x86_64"};
    settings.host_arguments = {"ulmix://room/5"};
  }

  void run() {
    UpdateCheckParts parts;
    parts.http = &host;
    parts.ask = [this](const std::string& title, const std::string& text) {
      boxes.push_back(title + "|" + text);
      return answer;
    };
    parts.emit = [this](std::string_view event, const ordered_json& payload) { events.emplace_back(event, payload); };
    // Keeps the package as text so a test can compare it with the concatenated pieces.
    parts.verify = [this](std::string_view key, std::string_view signature, std::span<const std::uint8_t> package) {
      verified = {std::string(key), std::string(signature), std::string(package.begin(), package.end())};
      if (verify_failure) return Result<void>(Error{*verify_failure});
      return Result<void>();
    };
    // Always returns an error. The tests expect the default empty text to mean the installer
    // started, so no status follows the DOWNLOADED event.
    parts.install = [this](std::span<const std::uint8_t>, const InstallRequest& request) {
      installs.push_back(request);
      return Error{install_failure.value_or("")};
    };
    run_update_check(settings, parts);
  }

  // Expects exactly one event, and that it is the status event. Returns null when there is none,
  // so the caller's comparison fails instead of reading past the end.
  ordered_json only_status() {
    EXPECT_EQ(events.size(), 1u);
    if (events.empty()) return nullptr;
    EXPECT_EQ(events[0].first, update_status_event);
    return events[0].second;
  }
};

TEST_F(Check, AbsentEndpointsStopSilently) {
  // Endpoints left unset differ from an empty list: nothing is requested or reported, whereas an
  // empty list ends with an error.
  settings.endpoints.reset();
  run();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(host.asked.empty());
}

TEST_F(Check, EmptyEndpointsCannotPrepare) {
  settings.endpoints->clear();
  run();
  EXPECT_EQ(only_status(), error_payload("Unable to prepare the updater: Unable to check update, `url` is required."));
}

TEST_F(Check, NoContentIsUpToDateWhateverTheBody) {
  // A 204 counts as up to date without reading the body, which here is not JSON.
  host.replies = {reply(204, "not json")};
  run();
  EXPECT_EQ(only_status(), ordered_json({{"status", "UPTODATE"}, {"error", nullptr}}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Check, PlaceholdersAreFilledInOrder) {
  settings.endpoints = std::vector<std::string>{
      "https://u.test/{{target}}/{{arch}}/{{current_version}}?v={{current_version}}", "https://u.test/{{target}}"};
  // The first endpoint's 500 moves the check on to the second.
  host.replies = {reply(500), reply(204)};
  run();
  EXPECT_EQ(host.asked,
            (std::vector<std::string>{"https://u.test/linux/x86_64/2.2.4?v=2.2.4", "https://u.test/linux"}));
  // The target is replaced before the arch, and the arch then replaces both the inserted text and
  // its own placeholder. So "{{target}}{{arch}}" with target "{{arch}}" and arch "x" gives "xx".
  EXPECT_EQ(expand_endpoint("{{target}}{{arch}}", "1.0.0", {"{{arch}}", "x"}), "xx");
}

// Placeholders are replaced in the endpoint's text, before it is read as an
// address; one that is no address then gets no request.
TEST_F(Check, PlaceholdersInThePathAreReplacedBeforeTheAddressIsRead) {
  settings.endpoints = std::vector<std::string>{"no address {{target}}",
                                                "https://u.test/{{target}}/{{arch}} x/{{current_version}}.json"};
  host.replies = {reply(204)};
  run();
  // The literal space after the arch placeholder is sent as %20.
  EXPECT_EQ(host.asked, std::vector<std::string>{"https://u.test/linux/x86_64%20x/2.2.4.json"});
}

// One row of the endpoint loop: the scripted outcomes, how many requests the check makes, and the
// one status it reports.
struct LoopCase {
  const char* name;
  std::vector<ManifestOutcome> replies;
  std::size_t requests;
  ordered_json status;  // null: an offer was made
};

class Loop : public Check, public testing::WithParamInterface<LoopCase> {};

TEST_P(Loop, EndsAsTheRulesSay) {
  for (const ManifestOutcome& outcome : GetParam().replies) host.replies.push_back(outcome);
  // One endpoint per scripted outcome, all with the same address, so the count of requests shows
  // where the loop stopped.
  settings.endpoints = std::vector<std::string>(GetParam().replies.size(), "https://u.test/latest.json");
  // Declining the offer keeps an offer from producing any event, which the rows with a null status
  // rely on.
  answer = false;
  run();
  EXPECT_EQ(host.asked.size(), GetParam().requests);
  if (GetParam().status.is_null()) {
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(events.empty());
  } else {
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(only_status(), GetParam().status);
  }
}

const ordered_json no_manifest = error_payload("Could not fetch a valid release JSON from the remote");
const ordered_json missing_version = error_payload("JSON error: missing field `version`");

// A non-2xx status or no reply moves to the next endpoint, and when all fail the result is
// `no_manifest`. A body that is not JSON, or that broke off, ends the check at once. An invalid
// manifest moves on, but if nothing valid follows, its error is reported. Any 2xx with a valid
// manifest stops the loop, even one that is not newer.
INSTANTIATE_TEST_SUITE_P(
    Table, Loop,
    testing::Values(LoopCase{"not_found", {reply(404, "gone")}, 1, no_manifest},
                    LoopCase{"server_error", {reply(500)}, 1, no_manifest},
                    LoopCase{"redirect_status", {reply(302)}, 1, no_manifest},
                    LoopCase{"no_reply", {NoReply{"Could not resolve host: u.test"}}, 1, no_manifest},
                    LoopCase{"next_endpoint_answers", {reply(404), NoReply{"refused"}, reply(200, valid)}, 3, nullptr},
                    LoopCase{"html_ends_at_once",
                             {reply(200, "<!doctype html><p>hi"), reply(200, valid)},
                             1,
                             error_payload("Velmo API error: error decoding response body: parse error at line 1, "
                                           "column 1: syntax error while parsing value - invalid literal; last "
                                           "read: '<'")},
                    LoopCase{"body_broke_off", {BodyFailed{"Connection reset"}, reply(200, valid)}, 1,
                             error_payload("Velmo API error: Connection reset")},
                    LoopCase{"invalid_then_valid", {reply(200, invalid), reply(200, valid)}, 2, nullptr},
                    LoopCase{"invalid_then_missing", {reply(200, invalid), reply(404)}, 2, missing_version},
                    LoopCase{"valid_stops_the_loop", {reply(201, old), reply(200, valid)}, 1,
                             ordered_json({{"status", "UPTODATE"}, {"error", nullptr}})}),
    [](const testing::TestParamInfo<LoopCase>& param_info) { return std::string(param_info.param.name); });

// Declining means no download and no event.
TEST_F(Check, NoEmitsNothing) {
  host.replies = {reply(200, valid)};
  answer = false;
  run();
  // The recorded box is the title, "|", then the text; the title ends with a space.
  EXPECT_EQ(boxes, (std::vector<std::string>{"A new version of Ulmix is available! |Ulmix 2.3.0 is now available -- "
                                             "you have 2.2.4.\n\nWould you like to install it now?\n\nRelease "
                                             "Notes:\nn"}));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(host.downloads.empty());
}

// A person reads 4,000 characters at most; the notes may be any length.
TEST_F(Check, BoxTextIsCutToWhatAPersonReads) {
  const std::string head = "Ulmix 2.3.0 is now available -- you have 2.2.4.\n\nWould you like to install it "
                           "now?\n\nRelease Notes:\n";
  struct Case {
    std::string notes;
    std::string text;
  };
  const std::string euro = "\u20ac";
  std::string cut_euros;
  // Each euro sign is one character but three bytes in UTF-8; head is ASCII, so its byte size
  // equals its character count.
  for (std::size_t i = 0; i < 3999 - head.size(); ++i) cut_euros += euro;
  // A text of exactly 4,000 characters is kept, and anything longer keeps 3,999 characters plus an
  // ellipsis. The euro row is 4,001 characters long, so its cut falls between whole characters,
  // not bytes.
  const Case cases[] = {
      {std::string(4000 - head.size(), 'n'), head + std::string(4000 - head.size(), 'n')},
      {std::string(4001 - head.size(), 'n'), head + std::string(3999 - head.size(), 'n') + "\u2026"},
      {std::string(10'000'000, 'n'), head + std::string(3999 - head.size(), 'n') + "\u2026"},
      {cut_euros + euro + euro, head + cut_euros + "\u2026"},
  };
  answer = false;
  for (const Case& c : cases) {
    boxes.clear();
    host.replies = {reply(200, json{{"version", "2.3.0"}, {"notes", c.notes}, {"url", "https://u.test/p.zip"},
                                    {"signature", "c2ln"}}
                                   .dump())};
    run();
    ASSERT_EQ(boxes.size(), 1u);
    // Compared with EXPECT_TRUE, printing only the first 200 characters, since one row is ten
    // million characters long.
    EXPECT_TRUE(boxes[0] == "A new version of Ulmix is available! |" + c.text) << boxes[0].substr(0, 200);
  }
}

// The page events' payloads as the page gets their text.
TEST(UpdateEvents, PayloadMembersInTheirOrder) {
  // The payloads are ordered JSON, so the order of members in the dumped text is part of what the
  // page receives.
  EXPECT_EQ(status_payload("UPTODATE").dump(), R"({"status":"UPTODATE","error":null})");
  EXPECT_EQ(error_payload("no").dump(), R"({"status":"ERROR","error":"no"})");
  EXPECT_EQ(progress_payload(5, 9).dump(), R"({"chunkLength":5,"contentLength":9})");
  EXPECT_EQ(progress_payload(5, std::nullopt).dump(), R"({"chunkLength":5,"contentLength":null})");
}

// The full event order: one progress event per piece, then DOWNLOADED, then the installer's error.
TEST_F(Check, YesDownloadsVerifiesAndInstalls) {
  host.replies = {reply(200, R"({"version": "2.3.0", "url": "https://u.test/p.zip", "signature": "c2ln",
                                 "with_elevated_task": true})")};
  host.pieces = {"ab", "cde", "f"};
  host.content_length = 6;
  settings.install_mode = InstallMode::quiet;
  settings.installer_args = {"/extra"};
  install_failure = "invalid updater binary format";
  run();
  EXPECT_EQ(host.downloads, (std::vector<std::string>{"https://u.test/p.zip"}));
  ASSERT_EQ(events.size(), 5u);
  std::vector<std::size_t> lengths;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].first, download_progress_event);
    EXPECT_EQ(events[i].second["contentLength"], 6);
    lengths.push_back(events[i].second["chunkLength"].get<std::size_t>());
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{2, 3, 1}));
  EXPECT_EQ(events[3].second, ordered_json({{"status", "DOWNLOADED"}, {"error", nullptr}}));
  EXPECT_EQ(events[4].second, error_payload("invalid updater binary format"));
  // The configured public key, the manifest's signature and the downloaded bytes reach
  // verification in that order.
  EXPECT_EQ(verified, (std::vector<std::string>{"a2V5", "c2ln", "abcdef"}));
  ASSERT_EQ(installs.size(), 1u);
  // The elevated-task flag comes from the manifest; the other request fields come from the
  // settings.
  EXPECT_TRUE(installs[0].with_elevated_task);
  EXPECT_EQ(installs[0].host_arguments, std::vector<std::string>{"ulmix://room/5"});
  EXPECT_EQ(installs[0].install_mode, InstallMode::quiet);
  EXPECT_EQ(installs[0].installer_args, std::vector<std::string>{"/extra"});
}

TEST_F(Check, StartedInstallerReportsNothingMore) {
  host.replies = {reply(200, valid)};
  host.pieces = {"x"};
  run();
  ASSERT_EQ(events.size(), 2u);
  // No content length was scripted, so the total is null.
  EXPECT_EQ(events[0].second, ordered_json({{"chunkLength", 1}, {"contentLength", nullptr}}));
  EXPECT_EQ(events[1].second["status"], "DOWNLOADED");
  EXPECT_EQ(installs.size(), 1u);
}

TEST_F(Check, BadSignatureInstallsNothing) {
  host.replies = {reply(200, valid)};
  host.pieces = {"x"};
  verify_failure = "Verify signature error: Invalid signature";
  run();
  // Progress and DOWNLOADED come before verification, so the bad signature is reported as the
  // third event.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].second, error_payload("Verify signature error: Invalid signature"));
  EXPECT_TRUE(installs.empty());
}

TEST_F(Check, FailedDownloadEndsWithItsText) {
  host.replies = {reply(200, valid)};
  host.download_failure = "Network error: Download request failed with status: 404 Not Found";
  run();
  // The failure comes before any piece, so there is neither a progress event nor a verification.
  EXPECT_EQ(only_status(), error_payload("Network error: Download request failed with status: 404 Not Found"));
  EXPECT_TRUE(verified.empty());
}

}  // namespace
}  // namespace ulmix::update
