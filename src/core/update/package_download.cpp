#include "core/update/package_download.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>

#include "core/http/http_response.h"
#include "core/http/http_text.h"
#include "core/update/curl_update_request.h"
#include "core/util/ascii.h"
#include "core/util/url.h"

namespace ulmix::update {
namespace {

constexpr int package_redirects = 5;

// Large pages for a large buffer: filling it then takes a few hundred page
// faults instead of one for every 4 KiB, which is most of the time of a
// download on a virtual machine.
void prefer_huge_pages(void* start, std::size_t size) {
  constexpr std::uintptr_t huge = 2 * 1024 * 1024;
  auto first = (reinterpret_cast<std::uintptr_t>(start) + huge - 1) & ~(huge - 1);
  auto end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(huge - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

// The value of the header line `line` when it is the field `name`.
std::optional<std::string_view> field_value(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':' ||
      !equals_ignoring_case(line.substr(0, name.size()), name)) {
    return std::nullopt;
  }
  return trim(line.substr(name.size() + 1));
}

// One hop of the download: the reply's head as its lines arrive, then its
// body. Every way it can end but the connection's own is one of `End`.
class PackageTransfer {
 public:
  enum class End {
    open,            // the transfer ended by itself (or failed)
    redirect,        // a 3xx head: the next hop, if it names one
    refused_status,  // a final status outside 2xx
    too_large,       // announced or received beyond the limit
    complete,        // every byte the reply announced has come
  };

  PackageTransfer(CURL* handle, std::size_t limit, const PieceObserver& on_piece, std::vector<std::uint8_t>& body)
      : handle_(handle), limit_(limit), on_piece_(on_piece), body_(body) {}

  End end() const { return end_; }
  int status() const { return status_; }
  // The first "Location" of a redirect's head.
  const std::optional<std::string>& location() const { return location_; }
  bool head_accepted() const { return head_accepted_; }
  // Bytes the announced length still waits for.
  std::uint64_t missing() const { return framed_ ? *content_length_ - body_.size() : 0; }

  static std::size_t header(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<PackageTransfer*>(self)->take_header_line(std::string_view(data, size * count));
  }

  static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<PackageTransfer*>(self)->take_piece(data, size * count);
  }

 private:
  std::size_t take_header_line(std::string_view line) {
    std::size_t taken = line.size();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      content_lengths_.reset();
      transfer_coded_ = false;
      location_.reset();
    } else if (!line.empty()) {
      if (auto value = field_value(line, "Content-Length")) {
        content_lengths_ = content_lengths_ ? *content_lengths_ + ", " + std::string(*value) : std::string(*value);
      } else if (field_value(line, "Transfer-Encoding")) {
        transfer_coded_ = true;
      } else if (auto target = field_value(line, "Location"); target && !location_) {
        location_ = std::string(*target);
      }
    } else {
      long status = 0;
      curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
      if (status >= 100 && status <= 199) return taken;  // an interim reply; the final one follows
      if (!accept_head(static_cast<int>(status))) return 0;
    }
    return taken;
  }

  bool accept_head(int status) {
    status_ = status;
    if (status >= 300 && status <= 399) {
      end_ = End::redirect;
      return false;
    }
    if (!is_success_status(status)) {
      end_ = End::refused_status;
      return false;
    }
    if (content_lengths_) content_length_ = content_length_value(*content_lengths_);
    if (content_length_ && *content_length_ > limit_) {
      end_ = End::too_large;
      return false;
    }
    // A transfer coding, when there is one, says where the body ends.
    framed_ = content_length_ && !transfer_coded_;
    if (framed_ && *content_length_ == 0) {
      end_ = End::complete;
      return false;
    }
    if (content_length_) make_room(static_cast<std::size_t>(*content_length_));
    head_accepted_ = true;
    return true;
  }

  std::size_t take_piece(const char* data, std::size_t received) {
    if (!head_accepted_) return CURL_WRITEFUNC_ERROR;
    std::size_t length = framed_ ? std::min<std::size_t>(received, missing()) : received;
    if (length > limit_ - body_.size()) {
      end_ = End::too_large;
      return CURL_WRITEFUNC_ERROR;
    }
    on_piece_(length, content_length_);
    try {
      if (body_.capacity() - body_.size() < length) {
        // Doubling, and past half the limit the limit itself: no copy is
        // then ever made of more than half of it.
        std::size_t wanted = std::max(body_.size() + length, 2 * body_.capacity());
        make_room(wanted > limit_ / 2 ? limit_ : wanted);
      }
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
      body_.insert(body_.end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
      return CURL_WRITEFUNC_ERROR;
    }
    if (framed_ && missing() == 0) {
      // Nothing more belongs to the body; a kept-alive connection would
      // otherwise be read until the host closes it.
      end_ = End::complete;
      return CURL_WRITEFUNC_ERROR;
    }
    return received;
  }

  // One allocation of the size the body will have, so that the buffer is
  // not copied while it grows (pages are only touched as bytes arrive).
  void make_room(std::size_t capacity) {
    try {
      body_.reserve(capacity);
      prefer_huge_pages(body_.data(), body_.capacity());
    } catch (const std::exception&) {
    }
  }

  CURL* handle_;
  const std::size_t limit_;
  const PieceObserver& on_piece_;
  std::vector<std::uint8_t>& body_;
  End end_ = End::open;
  int status_ = 0;
  std::optional<std::string> content_lengths_;  // every "Content-Length" field, as one list
  std::optional<std::string> location_;
  bool transfer_coded_ = false;
  std::optional<std::uint64_t> content_length_;  // null unless valid
  bool framed_ = false;                          // the body ends after content_length_ bytes
  bool head_accepted_ = false;
};

// Where a "Location" read against the address that gave it leads.
Result<std::string> redirect_target(const std::string& address, std::string_view location) {
  Result<Url> base = Url::parse(address);
  Result<Url> target = base ? base->resolve(location) : base;
  if (!target) return Error{"Velmo API error: the redirect to `" + std::string(location) + "` is no address"};
  return target->serialize();
}

}  // namespace

Result<std::vector<std::uint8_t>> download_package(const std::string& url, const EnvironmentLookup& environment,
                                                   std::size_t limit, const PieceObserver& on_piece) {
  UpdateRequest request("Accept: application/octet-stream");
  if (!request) return Error{"Velmo API error: cannot create a request"};
  CURL* handle = request.handle();
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &PackageTransfer::header);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &PackageTransfer::receive);

  std::string address = url;
  for (int redirects = 0;; ++redirects) {
    request.aim(address, environment);
    std::vector<std::uint8_t> body;
    PackageTransfer transfer(handle, limit, on_piece, body);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    CURLcode code = curl_easy_perform(handle);
    switch (transfer.end()) {
      case PackageTransfer::End::complete:
        return body;
      case PackageTransfer::End::redirect: {
        if (!transfer.location()) return Error{download_status_error(transfer.status())};
        if (redirects == package_redirects) {
          return Error{"Velmo API error: Maximum (" + std::to_string(package_redirects) + ") redirects followed"};
        }
        Result<std::string> next = redirect_target(address, *transfer.location());
        if (!next) return next.error();
        address = std::move(*next);
        continue;
      }
      case PackageTransfer::End::refused_status:
        return Error{download_status_error(transfer.status())};
      case PackageTransfer::End::too_large:
        return Error{"Velmo API error: the update package is larger than " + std::to_string(limit) + " bytes"};
      case PackageTransfer::End::open:
        break;
    }
    if (code != CURLE_OK) return Error{"Velmo API error: " + request.describe(code)};
    if (!transfer.head_accepted()) return Error{"Velmo API error: the reply ended without a head"};
    if (transfer.missing() != 0) {
      return Error{"Velmo API error: transfer closed with " + std::to_string(transfer.missing()) +
                   " bytes remaining to read"};
    }
    return body;
  }
}

std::string download_status_error(int status) {
  return "Network error: Download request failed with status: " + std::to_string(status) + " " +
         std::string(reason_phrase(status));
}

}  // namespace ulmix::update
