/*
 * Fetches the update manifest through an UpdateRequest that follows redirects, and hands package
 * downloads to download_package. The ManifestBody set as the write target checks the reply's
 * status and announced length on the first body chunk, then caps what it stores. After the
 * transfer, its flags decide the outcome before curl's own code does.
 */
#include "core/update/curl_update_http.h"

#include "core/update/curl_update_request.h"
#include "core/update/package_download.h"

namespace ulmix::update {
namespace {

constexpr long manifest_redirects = 10;

// The manifest's body, read only from a reply with a 2xx status and only up
// to the limit.
struct ManifestBody {
  CURL* handle = nullptr;
  std::size_t limit = 0;
  std::string text;
  bool status_checked = false;
  int refused_status = 0;
  bool too_long = false;

  static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self_pointer) {
    auto& self = *static_cast<ManifestBody*>(self_pointer);
    std::size_t length = size * count;
    // A non-success status or an announced length over the limit aborts on the first chunk; a
    // reply with no body never reaches this check, and its status then comes from the request
    // after the transfer.
    if (!self.status_checked && !self.accept_reply()) return CURL_WRITEFUNC_ERROR;
    // Written as a subtraction because text.size() never exceeds limit: with limit 100, 90 bytes
    // held and 20 arriving, 20 > 10 refuses the chunk.
    if (length > self.limit - self.text.size()) {
      self.too_long = true;
      return CURL_WRITEFUNC_ERROR;
    }
    self.text.append(data, length);
    return length;
  }

  bool accept_reply() {
    status_checked = true;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (!is_success_status(static_cast<int>(status))) {
      refused_status = static_cast<int>(status);
      return false;
    }
    // Stays -1 when the length is unknown, which passes the check.
    curl_off_t announced = -1;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > static_cast<curl_off_t>(limit)) {
      too_long = true;
      return false;
    }
    return true;
  }
};

}  // namespace

void init_update_http() { initialise_curl(); }

CurlUpdateHttp::CurlUpdateHttp(EnvironmentLookup environment, UpdateLimits limits)
    : environment_(std::move(environment)), limits_(limits) {}

ManifestOutcome CurlUpdateHttp::fetch_manifest(const std::string& url) {
  UpdateRequest request("Accept: application/json");
  if (!request) return NoReply{"cannot create a request"};
  request.aim(url, environment_);
  ManifestBody body;
  body.handle = request.handle();
  body.limit = limits_.manifest_bytes;
  curl_easy_setopt(request.handle(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(request.handle(), CURLOPT_MAXREDIRS, manifest_redirects);
  curl_easy_setopt(request.handle(), CURLOPT_WRITEFUNCTION, &ManifestBody::receive);
  curl_easy_setopt(request.handle(), CURLOPT_WRITEDATA, &body);
  CURLcode code = curl_easy_perform(request.handle());
  if (body.refused_status != 0) return ManifestReply{body.refused_status, {}};
  if (body.too_long) {
    return BodyFailed{"the update manifest is larger than " + std::to_string(body.limit) + " bytes"};
  }
  int status = request.status();
  // A failure after a success status means the reply came but its body broke off; otherwise no
  // reply was received.
  if (code != CURLE_OK) {
    if (is_success_status(status)) return BodyFailed{request.describe(code)};
    return NoReply{request.describe(code)};
  }
  return ManifestReply{status, std::move(body.text)};
}

Result<std::vector<std::uint8_t>> CurlUpdateHttp::download(const std::string& url, const PieceObserver& on_piece) {
  return download_package(url, environment_, limits_.package_bytes, on_piece);
}

}  // namespace ulmix::update
