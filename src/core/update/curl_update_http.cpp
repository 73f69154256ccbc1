#include "core/update/curl_update_http.h"

#include <sys/mman.h>

#include <new>

#include "core/config/host_config.h"
#include "core/http/curl_handle.h"
#include "core/http/http_response.h"

namespace ulmix::update {
namespace {

constexpr long manifest_redirects = 10;
constexpr long package_redirects = 5;

// One request's handle with everything both requests share.
class Request {
 public:
  Request(const std::string& url, const char* accept, long max_redirects, const ProxyChoice& proxy)
      : easy_(curl_easy_init()), headers_(curl_slist_append(nullptr, accept)) {
    error_[0] = '\0';
    if (!easy_) return;
    CURL* h = easy_.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, max_redirects);
    curl_easy_setopt(h, CURLOPT_USERAGENT, std::string(updater_user_agent).c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers_.get());
    // An explicit proxy, or "" for none: libcurl's own look-up would skip
    // the upper-case HTTP_PROXY.
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.proxy.c_str());
    if (!proxy.no_proxy.empty()) curl_easy_setopt(h, CURLOPT_NOPROXY, proxy.no_proxy.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_);
  }

  CURL* handle() const { return easy_.get(); }

  // The client's description of a failed transfer.
  std::string describe(CURLcode code) const {
    std::string text = error_[0] ? error_ : curl_easy_strerror(code);
    return text;
  }

  int status() const {
    long status = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
  }

 private:
  CurlEasy easy_;
  CurlList headers_;
  char error_[CURL_ERROR_SIZE];
};

bool is_success(int status) { return status >= 200 && status <= 299; }

std::size_t append_to_string(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Large pages for a large buffer: filling it then takes a few hundred page
// faults instead of one for every 4 KiB, which is most of the time of a
// download on a virtual machine.
void prefer_huge_pages(void* start, std::size_t size) {
  constexpr std::uintptr_t huge = 2 * 1024 * 1024;
  auto first = (reinterpret_cast<std::uintptr_t>(start) + huge - 1) & ~(huge - 1);
  auto end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(huge - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

struct Download {
  CURL* handle = nullptr;
  const PieceObserver* on_piece = nullptr;
  std::vector<std::uint8_t> body;
  bool status_checked = false;
  int refused_status = 0;  // a status outside 2xx, when the body was refused for it
  std::optional<std::uint64_t> content_length;

  // At the first piece: the final reply's status and announced length.
  bool accept_reply() {
    status_checked = true;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (!is_success(static_cast<int>(status))) {
      refused_status = static_cast<int>(status);
      return false;
    }
    curl_off_t length = -1;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
      content_length = static_cast<std::uint64_t>(length);
      // One allocation of the announced size, so that the buffer is never
      // copied while it grows (pages are only touched as bytes arrive).
      try {
        body.reserve(static_cast<std::size_t>(length));
        prefer_huge_pages(body.data(), body.capacity());
      } catch (const std::exception&) {
      }
    }
    return true;
  }

  static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self_pointer) {
    auto& self = *static_cast<Download*>(self_pointer);
    std::size_t length = size * count;
    if (!self.status_checked && !self.accept_reply()) return CURL_WRITEFUNC_ERROR;
    (*self.on_piece)(length, self.content_length);
    try {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
      self.body.insert(self.body.end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
      return CURL_WRITEFUNC_ERROR;
    }
    return length;
  }
};

}  // namespace

void init_update_http() { initialise_curl(); }

CurlUpdateHttp::CurlUpdateHttp(EnvironmentLookup environment) : environment_(std::move(environment)) {}

ManifestOutcome CurlUpdateHttp::fetch_manifest(const std::string& url) {
  Request request(url, "Accept: application/json", manifest_redirects, proxy_from_environment(url, environment_));
  if (!request.handle()) return NoReply{"cannot create a request"};
  std::string body;
  curl_easy_setopt(request.handle(), CURLOPT_WRITEFUNCTION, append_to_string);
  curl_easy_setopt(request.handle(), CURLOPT_WRITEDATA, &body);
  CURLcode code = curl_easy_perform(request.handle());
  int status = request.status();
  if (code != CURLE_OK) {
    if (is_success(status)) return BodyFailed{request.describe(code)};
    return NoReply{request.describe(code)};
  }
  return ManifestReply{status, std::move(body)};
}

Result<std::vector<std::uint8_t>> CurlUpdateHttp::download(const std::string& url, const PieceObserver& on_piece) {
  Request request(url, "Accept: application/octet-stream", package_redirects,
                  proxy_from_environment(url, environment_));
  if (!request.handle()) return Error{"Velmo API error: cannot create a request"};
  Download download;
  download.handle = request.handle();
  download.on_piece = &on_piece;
  curl_easy_setopt(request.handle(), CURLOPT_WRITEFUNCTION, &Download::receive);
  curl_easy_setopt(request.handle(), CURLOPT_WRITEDATA, &download);
  CURLcode code = curl_easy_perform(request.handle());
  if (download.refused_status != 0) return Error{download_status_error(download.refused_status)};
  if (code != CURLE_OK) return Error{"Velmo API error: " + request.describe(code)};
  if (!download.status_checked && !download.accept_reply()) return Error{download_status_error(download.refused_status)};
  return std::move(download.body);
}

std::string download_status_error(int status) {
  return "Network error: Download request failed with status: " + std::to_string(status) + " " +
         std::string(reason_phrase(status));
}

}  // namespace ulmix::update
