// check_tool: the host's update check against a real update host, with the
// Yes/No box answered from the command line; for the script tests and the
// benchmark.
//   check_tool check ENDPOINT yes|no PUBLIC_KEY_B64 [MANIFEST_LIMIT PACKAGE_LIMIT]
//     runs the whole check (with the host's limits, or these in bytes);
//     prints one JSON line per box ({"box": {"title", "text"}}), per page
//     event ({"event", "payload"}, the payload's members in their order) and
//     per installation ({"install": {"bytes", "elevated", "arguments"}}),
//     which is recorded only: the installer stand-ins are the host's
//     end-to-end test. Last, {"peak_kib": N}: the process's peak resident
//     memory (VmHWM of /proc/self/status).
//   check_tool download URL [PUBLIC_KEY_B64 SIGNATURE_B64]
//     downloads into memory (and verifies), then prints the byte count, the
//     pieces, the seconds of the download and of the verification, and the
//     peak resident memory in KiB.
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "core/update/curl_update_http.h"
#include "core/update/signature.h"
#include "core/update/update_check.h"

namespace {

using namespace ulmix;
using nlohmann::json;

const char* environment(const char* name) { return std::getenv(name); }

long peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

int check(const std::string& endpoint, bool answer, const std::string& public_key, update::UpdateLimits limits) {
  update::CurlUpdateHttp http(environment, limits);
  update::UpdateCheckSettings settings;
  settings.app_name = "Ulmix";
  settings.app_version = SemVer::parse("2.2.4").value();
  settings.endpoints = std::vector<std::string>{endpoint};
  settings.public_key = public_key;
  settings.platform = update_platform();
  settings.host_arguments = {"ulmix://room/5"};

  update::UpdateCheckParts parts;
  parts.http = &http;
  parts.ask = [answer](const std::string& title, const std::string& text) {
    std::cout << json{{"box", {{"title", title}, {"text", text}}}}.dump() << std::endl;
    return answer;
  };
  parts.emit = [](std::string_view event, const nlohmann::ordered_json& payload) {
    std::cout << nlohmann::ordered_json{{"event", event}, {"payload", payload}}.dump() << std::endl;
  };
  parts.verify = update::verify_update_signature;
  parts.install = [](std::span<const std::uint8_t> package, const update::InstallRequest& request) {
    std::cout << json{{"install",
                       {{"bytes", package.size()},
                        {"elevated", request.with_elevated_task},
                        {"arguments", request.host_arguments}}}}
                     .dump()
              << std::endl;
    return Error{};
  };
  update::run_update_check(settings, parts);
  std::cout << json{{"peak_kib", peak_resident_kib()}}.dump() << std::endl;
  return 0;
}

int download(const std::string& url, const char* public_key, const char* signature) {
  update::CurlUpdateHttp http(environment);
  std::size_t pieces = 0;
  auto started = std::chrono::steady_clock::now();
  Result<std::vector<std::uint8_t>> body =
      http.download(url, [&](std::size_t, std::optional<std::uint64_t>) { ++pieces; });
  auto downloaded = std::chrono::steady_clock::now();
  if (!body) {
    std::cerr << body.error().message << "\n";
    return 1;
  }
  if (public_key && signature) {
    if (Result<void> verified = update::verify_update_signature(public_key, signature, *body); !verified) {
      std::cerr << verified.error().message << "\n";
      return 1;
    }
  }
  auto verified = std::chrono::steady_clock::now();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  using seconds = std::chrono::duration<double>;
  std::cout << body->size() << " bytes " << pieces << " pieces " << seconds(downloaded - started).count()
            << " s " << seconds(verified - downloaded).count() << " s " << usage.ru_maxrss << " KiB\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  update::init_update_http();
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "check" && (argc == 5 || argc == 7)) {
    update::UpdateLimits limits;
    if (argc == 7) limits = {std::stoul(argv[5]), std::stoul(argv[6])};
    return check(argv[2], std::string(argv[3]) == "yes", argv[4], limits);
  }
  if (mode == "download" && (argc == 3 || argc == 5)) {
    return download(argv[2], argc == 5 ? argv[3] : nullptr, argc == 5 ? argv[4] : nullptr);
  }
  std::cerr << "usage: check_tool check ENDPOINT yes|no KEY_B64 [MANIFEST_LIMIT PACKAGE_LIMIT] | download URL "
               "[KEY_B64 SIG_B64]\n";
  return 2;
}
