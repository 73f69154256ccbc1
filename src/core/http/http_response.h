#pragma once
// How a response goes out: status line with the request's version, the
// headers in their fixed order, and the transfer coding the request allows.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "core/http/http_head_parser.h"

namespace ulmix {

// The product token of the "Server" header.
inline constexpr std::string_view server_product = "ulmix-asset-server";

enum class TransferCoding { identity, chunked };

// What a "TE" header asks for: its entries by q value, highest first, those
// of q 0 or less skipped; the first naming chunked or identity decides.
std::optional<TransferCoding> te_preference(std::string_view te);

// HTTP/1.0 (and 0.9), a status below 200 or 204: identity; else the "TE"
// preference; else chunked from 32,768 bytes of body.
TransferCoding choose_transfer_coding(HttpVersion version, int status,
                                      std::optional<TransferCoding> te, std::size_t body_size);

// Whether the connection stays open after the response, from the request's
// version and its "Connection" value.
bool keeps_connection_open(HttpVersion version, std::optional<std::string_view> connection);

// HEAD and statuses 100-199, 204 and 304 have no body.
bool response_has_body(bool head_request, int status);

// The standard reason phrase of a status; "Unknown" for one without.
std::string_view reason_phrase(int status);
std::string_view version_text(HttpVersion version);

// RFC 7231 IMF-fixdate, for example "Sun, 06 Nov 1994 08:49:37 GMT".
std::string http_date(std::time_t time);

struct ResponseHead {
  HttpVersion version = HttpVersion::http_1_1;
  int status = 200;
  std::string_view date;
  std::optional<std::string_view> content_type;
  std::optional<std::string_view> security_policy;
  TransferCoding coding = TransferCoding::identity;
  std::size_t body_size = 0;
};

// Appends the status line, the headers and the empty line to `out`.
void append_response_head(std::string& out, const ResponseHead& head);

}  // namespace ulmix
