/*
 * Decides how a response is framed and writes its head. te_preference reads a TE field, and
 * choose_transfer_coding combines that preference with version, status and body size.
 * keeps_connection_open reads Connection, and append_response_head writes the status line, Server,
 * Date, the optional content fields and then either chunked framing or Content-Length.
 */
#include "core/http_response.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "core/http_text.h"

namespace ulmix {
namespace {

// When the client states no TE preference, bodies of 32768 bytes or more are sent chunked.
constexpr std::size_t chunked_from = 32768;

struct TeEntry {
  std::string_view coding;
  double q = 1.0;
};

// One "coding;param=value;..." entry; nothing when its q does not parse.
std::optional<TeEntry> parse_te_entry(std::string_view text) {
  TeEntry entry;
  std::size_t semicolon = text.find(';');
  entry.coding = trim_whitespace(text.substr(0, semicolon));
  while (semicolon != std::string_view::npos) {
    text.remove_prefix(semicolon + 1);
    semicolon = text.find(';');
    std::string_view parameter = trim_whitespace(text.substr(0, semicolon));
    std::size_t equals = parameter.find('=');
    // Parameters without '=', or named other than q, are ignored. A q value that does not parse as
    // a whole number drops the entry.
    if (equals == std::string_view::npos) continue;
    if (!equals_ignoring_case(trim_whitespace(parameter.substr(0, equals)), "q")) continue;
    std::string_view value = trim_whitespace(parameter.substr(equals + 1));
    const char* end = value.data() + value.size();
    auto [stop, error] = std::from_chars(value.data(), end, entry.q);
    if (error != std::errc() || stop != end) return std::nullopt;
  }
  return entry;
}

}  // namespace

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
  // The sort is stable, so equal weights keep field order. For example, "trailers, chunked;q=0.5,
  // identity;q=0.8" ranks identity before chunked and gives identity, since trailers is neither of
  // the two recognised codings.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TeEntry& a, const TeEntry& b) { return a.q > b.q; });
  for (const TeEntry& entry : entries) {
    // A weight of 0, or one that does not compare above 0, never chooses a coding.
    if (!(entry.q > 0)) continue;
    if (equals_ignoring_case(entry.coding, "chunked")) return TransferCoding::chunked;
    if (equals_ignoring_case(entry.coding, "identity")) return TransferCoding::identity;
  }
  return std::nullopt;
}

TransferCoding choose_transfer_coding(HttpVersion version, int status,
                                      std::optional<TransferCoding> te, std::size_t body_size) {
  // Versions other than 1.1, statuses below 200 and 204 always use identity. Otherwise a stated TE
  // wins; without one, a 40000-byte body goes chunked and a 1000-byte body does not.
  if (version != HttpVersion::http_1_1 || status < 200 || status == 204) return TransferCoding::identity;
  if (te) return *te;
  return body_size >= chunked_from ? TransferCoding::chunked : TransferCoding::identity;
}

bool keeps_connection_open(HttpVersion version, std::optional<std::string_view> connection) {
  if (!connection) return version != HttpVersion::http_1_0;
  std::string value = to_lower_ascii(*connection);
  // These are substring matches on the lower-cased value, so "Close" or "Upgrade" anywhere closes
  // the connection. HTTP/1.0 stays open only with "keep-alive"; other versions stay open unless
  // told otherwise.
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
    case 200: return "OK";
    case 204: return "No Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 505: return "HTTP Version Not Supported";
    // Statuses without a phrase here still get a status line, with "Unknown".
    default: return "Unknown";
  }
}

std::string_view version_text(HttpVersion version) {
  switch (version) {
    case HttpVersion::http_0_9: return "HTTP/0.9";
    case HttpVersion::http_1_0: return "HTTP/1.0";
    case HttpVersion::http_1_1: break;
  }
  return "HTTP/1.1";
}

std::string http_date(std::time_t time) {
  static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  // The fields come from UTC, which matches the "GMT" suffix; for four-digit years the fixed-width
  // text fits the 40-byte buffer.
  gmtime_r(&time, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

void append_response_head(std::string& out, const ResponseHead& head) {
  // Twenty-four bytes hold the 20 digits of the largest 64-bit value.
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
  if (head.content_type) {
    out += "\r\nContent-Type: ";
    out += *head.content_type;
  }
  if (head.security_policy) {
    out += "\r\nContent-Security-Policy: ";
    out += *head.security_policy;
  }
  // A chunked head ends after Transfer-Encoding; otherwise it carries Content-Length as body_size.
  // Either way the head closes with the blank line.
  if (head.coding == TransferCoding::chunked) {
    out += "\r\nTransfer-Encoding: chunked\r\n\r\n";
  } else {
    out += "\r\nContent-Length: ";
    append_number(head.body_size);
    out += "\r\n\r\n";
  }
}

}  // namespace ulmix
