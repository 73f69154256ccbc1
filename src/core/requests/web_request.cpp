/*
 * Sends one request through a fresh curl easy handle and collects the reply into a Transfer that
 * the body and header callbacks share. The request's headers go into a curl list, and the options
 * fix the protocols, redirects, decoding and method. After the transfer the status and the
 * effective URL are read back.
 */
#include "core/requests/web_request.h"

#include <string_view>

#include "core/requests/curl_handle.h"
#include "core/util/ascii.h"

namespace ulmix {
namespace {

struct Transfer {
  WebResponse response;
  std::size_t max_body = 0;
  bool too_large = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Example: with max_body 10, 8 bytes held and a 4-byte chunk, the total is 12, so the chunk is
  // refused; a body of exactly max_body passes. Returning 0 makes curl abort with a write error.
  if (transfer->response.body.size() + bytes > transfer->max_body) {
    transfer->too_large = true;
    return 0;  // ends the transfer
  }
  transfer->response.body.append(data, bytes);
  return bytes;
}

// A header's name or value: without blanks at either end, nor the line's
// end that curl leaves on it.
std::string_view header_text(std::string_view text) { return trim_end(trim(text), " \t\r\n"); }

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  std::string_view line(data, bytes);
  // Each status line (an interim 100 answer first) starts the head anew.
  if (line.starts_with("HTTP/")) {
    transfer->response.headers.clear();
    return bytes;
  }
  // Lines without a colon, such as the empty line that ends the head, are not stored.
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    transfer->response.headers.emplace_back(std::string(header_text(line.substr(0, colon))),
                                            std::string(header_text(line.substr(colon + 1))));
  }
  return bytes;
}

}  // namespace

Result<WebResponse> perform_web_request(const WebRequest& request) {
  initialise_curl();
  CurlEasy curl(curl_easy_init());
  if (!curl) return Error{"error sending request: curl could not start"};
  CURL* handle = curl.get();

  Transfer transfer;
  transfer.max_body = request.max_body;
  CurlList headers;
  for (const auto& [name, value] : request.headers) {
    // For curl, "name;" sends the header with an empty value, while "name:" would only drop curl's
    // own header of that name.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* longer = curl_slist_append(headers.get(), line.c_str());
    if (!longer) return Error{"error sending request: out of memory"};
    (void)headers.release();
    headers.reset(longer);
  }

  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // An empty string asks for every encoding curl can decode, and the body callback receives
  // decoded bytes, so max_body limits the decoded size.
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  if (request.timeout.count() > 0) {
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  }
  if (request.method == "HEAD") {
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET" || request.body) {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (request.body) {
    // curl does not copy this data here, so the body must stay alive until curl_easy_perform
    // returns; the request reference keeps it alive.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body->size()));
  }

  const CURLcode code = curl_easy_perform(handle);
  // Checked before curl's code, because the abort caused by on_body shows up there as a write
  // error.
  if (transfer.too_large) {
    return Error{"error sending request: the response body is larger than " +
                 std::to_string(request.max_body) + " bytes"};
  }
  if (code != CURLE_OK) return Error{std::string("error sending request: ") + curl_easy_strerror(code)};
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  char* effective = nullptr;
  curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
  transfer.response.url = effective ? effective : request.url;
  return std::move(transfer.response);
}

}  // namespace ulmix
