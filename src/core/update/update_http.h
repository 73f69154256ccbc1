#pragma once
// The two requests of an update check, as the check sees them: the manifest
// and the package. The libcurl client (curl_update_http.h) is the real one;
// tests of the check's steps stand in their own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/util/result.h"

namespace ulmix::update {

// The manifest request got no reply: connection, TLS or redirect failure.
struct NoReply {
  std::string description;
};
// The reply came with a 2xx status but its body broke off.
struct BodyFailed {
  std::string description;
};
struct ManifestReply {
  int status = 0;
  std::string body;
};
using ManifestOutcome = std::variant<ManifestReply, NoReply, BodyFailed>;

// How much of a reply is held in memory at most. A manifest that is longer
// ends its endpoint like a body that is not JSON; a longer package ends the
// download with "ERROR". Either is refused before its body is read when the
// reply announces a larger "Content-Length".
struct UpdateLimits {
  std::size_t manifest_bytes = std::size_t{4} << 20;
  std::size_t package_bytes = std::size_t{512} << 20;
};

// Every received piece of a package body, in order, with the length the
// reply announced (null without a valid "Content-Length").
using PieceObserver = std::function<void(std::size_t piece_length, std::optional<std::uint64_t> content_length)>;

class UpdateHttp {
 public:
  virtual ~UpdateHttp() = default;
  // GET with "Accept: application/json", at most 10 redirects. A manifest
  // over the limit is a body that broke off.
  virtual ManifestOutcome fetch_manifest(const std::string& url) = 0;
  // GET with "Accept: application/octet-stream", at most 5 redirects; the
  // whole body in memory. Failures are the page event's texts: "Network
  // error: Download request failed with status: 404 Not Found" for a status
  // outside 2xx, "Velmo API error: ..." when no reply or no whole body came
  // or the body is over the limit. An invalid "Content-Length" announces
  // nothing: the body then ends where the connection does.
  virtual Result<std::vector<std::uint8_t>> download(const std::string& url, const PieceObserver& on_piece) = 0;
};

}  // namespace ulmix::update
