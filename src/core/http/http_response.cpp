/*
 * Builds the parts of an HTTP/1.x response head. It picks the transfer coding from version,
 * status, "TE" preference and body size. It decides whether the connection stays open and whether
 * a body is sent. It writes the status line and headers. The functions share no state;
 * append_response_head combines version_text, reason_phrase and server_product with the date and
 * other values the caller supplies.
 */
#include "core/http/http_response.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "core/util/ascii.h"

namespace ulmix {
namespace {

// Bodies of 32768 bytes or more go chunked when nothing else decides.
constexpr std::size_t chunked_from = 32768;

// coding views into the header text; q stays 1.0 when no q parameter is given.
struct TeEntry {
  std::string_view coding;
  double q = 1.0;
};

// One "coding;param=value;..." entry; nothing when its q does not parse.
std::optional<TeEntry> parse_te_entry(std::string_view text) {
  // Parameters without '=' or with another name are ignored, and a later q overrides an earlier
  // one. For example, "chunked;q=0.5" gives chunked with 0.5, while "gzip;q=0.5x" gives nothing
  // because the number must fill the value.
  TeEntry entry;
  std::size_t semicolon = text.find(';');
  entry.coding = trim(text.substr(0, semicolon));
  while (semicolon != std::string_view::npos) {
    text.remove_prefix(semicolon + 1);
    semicolon = text.find(';');
    std::string_view parameter = trim(text.substr(0, semicolon));
    std::size_t equals = parameter.find('=');
    if (equals == std::string_view::npos) continue;
    if (!equals_ignoring_case(trim(parameter.substr(0, equals)), "q")) continue;
    std::string_view value = trim(parameter.substr(equals + 1));
    const char* end = value.data() + value.size();
    auto [stop, error] = std::from_chars(value.data(), end, entry.q);
    if (error != std::errc() || stop != end) return std::nullopt;
  }
  return entry;
}

}  // namespace

// Splits on commas and skips entries with an empty coding or a bad q. The stable sort keeps header
// order among equal q values. For example, "identity;q=0.3, chunked" sorts to chunked (1.0) before
// identity (0.3) and yields chunked. Other codings such as gzip are passed over, and an empty
// header yields nothing.
std::optional<TransferCoding> te_preference(std::string_view te) {
  std::vector<TeEntry> entries;
  while (true) {
    std::size_t comma = te.find(',');
    if (auto entry = parse_te_entry(te.substr(0, comma)); entry && !entry->coding.empty()) {
      entries.push_back(*entry);
    }
    if (comma == std::string_view::npos) break;
    te.remove_prefix(comma + 1);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TeEntry& a, const TeEntry& b) { return a.q > b.q; });
  for (const TeEntry& entry : entries) {
    // Rejects zero, negative and NaN q values alike.
    if (!(entry.q > 0)) continue;
    if (equals_ignoring_case(entry.coding, "chunked")) return TransferCoding::chunked;
    if (equals_ignoring_case(entry.coding, "identity")) return TransferCoding::identity;
  }
  return std::nullopt;
}

TransferCoding choose_transfer_coding(HttpVersion version, int status,
                                      std::optional<TransferCoding> te, std::size_t body_size) {
  // 1xx and 204 are never chunked, and HTTP/1.0 or 0.9 cannot be. For example, HTTP/1.1 200 with
  // no TE and a 40000-byte body is chunked; a 1000-byte body goes as identity.
  if (version != HttpVersion::http_1_1 || status < 200 || status == 204) return TransferCoding::identity;
  if (te) return *te;
  return body_size >= chunked_from ? TransferCoding::chunked : TransferCoding::identity;
}

// Matches substrings of the lowercased value, so "Keep-Alive, Close" closes. Without the header,
// only HTTP/1.0 closes; with it, HTTP/1.0 stays open only on "keep-alive".
bool keeps_connection_open(HttpVersion version, std::optional<std::string_view> connection) {
  if (!connection) return version != HttpVersion::http_1_0;
  std::string value = to_lower_ascii(*connection);
  if (value.find("close") != std::string::npos || value.find("upgrade") != std::string::npos) return false;
  return version != HttpVersion::http_1_0 || value.find("keep-alive") != std::string::npos;
}

bool response_has_body(bool head_request, int status) {
  return !head_request && !(status >= 100 && status <= 199) && status != 204 && status != 304;
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return "Unknown";
  }
}

// http_1_1 falls through to the shared return, which also covers any other value.
std::string_view version_text(HttpVersion version) {
  switch (version) {
    case HttpVersion::http_0_9: return "HTTP/0.9";
    case HttpVersion::http_1_0: return "HTTP/1.0";
    case HttpVersion::http_1_1: break;
  }
  return "HTTP/1.1";
}

// tm_wday counts from Sunday and tm_mon from January, matching the arrays; tm_year counts from
// 1900. The 29-character result fits in 40 bytes.
std::string http_date(std::time_t time) {
  static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

void append_response_head(std::string& out, const ResponseHead& head) {
  // 24 bytes hold any decimal size_t, so to_chars cannot run out of room.
  char number[24];
  auto append_number = [&](std::size_t value) {
    auto result = std::to_chars(number, number + sizeof number, value);
    out.append(number, result.ptr);
  };
  out += version_text(head.version);
  out += ' ';
  append_number(static_cast<std::size_t>(head.status));
  out += ' ';
  out += reason_phrase(head.status);
  out += "\r\nServer: ";
  out += server_product;
  out += "\r\nDate: ";
  out += head.date;
  // Headers keep a fixed order: Server, Date, optional Content-Type and Content-Security-Policy,
  // then framing.
  if (head.content_type) {
    out += "\r\nContent-Type: ";
    out += *head.content_type;
  }
  if (head.security_policy) {
    out += "\r\nContent-Security-Policy: ";
    out += *head.security_policy;
  }
  // The chunked head ends at the blank line, and the caller appends the first chunk-size line.
  // Content-Length always states body_size, even when no body follows, as for HEAD.
  if (head.coding == TransferCoding::chunked) {
    out += "\r\nTransfer-Encoding: chunked\r\n\r\n";
  } else {
    out += "\r\nContent-Length: ";
    append_number(head.body_size);
    out += "\r\n\r\n";
  }
}

}  // namespace ulmix
