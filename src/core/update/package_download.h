#pragma once
// The package request's transfer through libcurl: the body into memory piece
// by piece, at most `limit` bytes. Where the body ends is read from the reply
// here, not left to libcurl, which fails a reply whose "Content-Length" it
// cannot read: such a length announces nothing, and the body then ends with
// the connection. Redirects (at most 5) are followed here for the same
// reason, each hop through the environment's proxy for its own address.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/update/proxy_environment.h"
#include "core/update/update_http.h"
#include "core/util/result.h"

namespace ulmix::update {

Result<std::vector<std::uint8_t>> download_package(const std::string& url, const EnvironmentLookup& environment,
                                                   std::size_t limit, const PieceObserver& on_piece);

// "Network error: Download request failed with status: 404 Not Found".
std::string download_status_error(int status);

}  // namespace ulmix::update
