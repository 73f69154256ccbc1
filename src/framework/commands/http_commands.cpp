/*
 * Carries out HTTP requests for pages, each tied to a numbered client handle. createClient hands
 * out a fresh id and dropClient forgets it. httpRequest checks responseType and builds a
 * WebRequest with read_request: method, query appended to the URL, scope check on the full
 * address, headers, body and timeout. It then confirms the client id exists, performs the request
 * through the app's network and shapes the reply with response_value. The ids hold no settings;
 * they only decide whether a request is accepted.
 */
#include "framework/commands/http_commands.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <set>

#include "core/bridge/command_fields.h"
#include "core/util/ascii.h"
#include "core/util/url.h"
#include "core/config/context.h"
#include "core/bridge/http_scope.h"
#include "core/requests/web_request.h"
#include "framework/app.h"
#include "framework/network.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;

// Every member locks the same mutex, so ids can be created, dropped and checked from any thread.
class HttpClients {
 public:
  std::uint64_t create() {
    std::lock_guard lock(mutex_);
    // The counter is incremented before use, so the first id is 1. An id is never handed out twice
    // in one run.
    clients_.insert(++last_);
    return last_;
  }
  bool drop(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    return clients_.erase(id) > 0;
  }
  bool exists(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    return clients_.contains(id);
  }

 private:
  std::mutex mutex_;
  std::uint64_t last_ = 0;
  std::set<std::uint64_t> clients_;
};

Error no_client(std::uint64_t id) { return Error{"http client " + std::to_string(id) + " not found"}; }

// A non-empty run of HTTP token characters, used for both methods and header names. For example,
// "GET" passes, while "GE T" and "" fail. The cast to unsigned char keeps isalnum defined for
// bytes above 127.
bool is_token(std::string_view text) {
  static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string_view::npos;
  });
}

bool is_header_value(std::string_view text) {
  // The view is built with an explicit length of 3 so that the NUL byte is in the set; a bare
  // literal would end at the NUL. A value with any of these bytes could start a new header line.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A missing or null field gives an empty list. json keeps object keys sorted, so {"b":"1","a":"2"}
// yields a then b.
Result<std::vector<std::pair<std::string, std::string>>> string_pairs(const json& options,
                                                                      std::string_view field) {
  std::vector<std::pair<std::string, std::string>> pairs;
  auto found = options.find(field);
  if (found == options.end() || found->is_null()) return pairs;
  if (!found->is_object()) return invalid_type(field, "options", "an object of strings");
  for (const auto& [name, value] : found->items()) {
    if (!value.is_string()) return invalid_type(name, field, "a string");
    pairs.emplace_back(name, value.get<std::string>());
  }
  return pairs;
}

// An empty optional means no body. Text is sent as given, Json is re-serialised with dump, and
// Bytes must be unsigned integers from 0 to 255.
Result<std::optional<std::string>> read_body(const json& options) {
  auto found = options.find("body");
  if (found == options.end() || found->is_null()) return std::optional<std::string>{};
  if (!found->is_object()) return invalid_type("body", "options", "an object");
  auto type = string_field(*found, "type", "body");
  if (!type) return type.error();
  auto payload = found->find("payload");
  if (payload == found->end()) return missing_field("payload", "body");
  if (*type == "Text") {
    if (!payload->is_string()) return invalid_type("payload", "body", "a string");
    return std::optional<std::string>(payload->get<std::string>());
  }
  if (*type == "Json") return std::optional<std::string>(payload->dump());
  if (*type == "Bytes") {
    if (!payload->is_array()) return invalid_type("payload", "body", "an array of bytes");
    std::string bytes;
    for (const json& byte : *payload) {
      // Both -1 (not unsigned) and 256 (too large) are refused, as are floats.
      if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255) {
        return invalid_type("payload", "body", "an array of bytes");
      }
      bytes += static_cast<char>(byte.get<std::uint8_t>());
    }
    return std::optional<std::string>(std::move(bytes));
  }
  return Error{"unknown variant `" + *type + "` of `type` in `body`: expected Text, Json or Bytes"};
}

// The request of `options`, with its address checked against the scope.
Result<WebRequest> read_request(const json& options, const std::vector<Url>& scope) {
  WebRequest request;
  auto url = string_field(options, "url", "options");
  if (!url) return url.error();
  auto method = optional_string_field(options, "method", "options");
  if (!method) return method.error();
  // A missing method becomes "GET". The method is uppercased before the token check, so "post" is
  // sent as "POST".
  request.method = method->value_or("GET");
  std::transform(request.method.begin(), request.method.end(), request.method.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  if (!is_token(request.method)) return Error{"invalid HTTP method `" + request.method + "`"};

  auto query = string_pairs(options, "query");
  if (!query) return query.error();
  request.url = *url;
  for (const auto& [name, value] : *query) {
    request.url += request.url.find('?') == std::string::npos ? '?' : '&';
    request.url += percent_encoded(name) + "=" + percent_encoded(value);
  }
  // The scope is checked after the query is appended, so it judges the full address that will be
  // requested.
  if (!http_scope_allows(scope, request.url)) return Error{http_scope_refusal(request.url)};

  auto headers = string_pairs(options, "headers");
  if (!headers) return headers.error();
  for (const auto& [name, value] : *headers) {
    if (!is_token(name) || !is_header_value(value)) return Error{"invalid header `" + name + "`"};
  }
  request.headers = std::move(*headers);
  auto body = read_body(options);
  if (!body) return body.error();
  request.body = std::move(*body);
  // A missing or null timeout leaves the request's own default in place; negative or fractional
  // values are refused.
  if (auto timeout = options.find("timeout"); timeout != options.end() && !timeout->is_null()) {
    if (!timeout->is_number_unsigned()) return invalid_type("timeout", "options", "milliseconds");
    request.timeout = std::chrono::milliseconds(timeout->get<std::uint64_t>());
  }
  return request;
}

// A binary reply reaches the page as an array of numbers: about 3.6 bytes of
// reply text a byte, which the web view copies twice before its web process
// parses it into 8 bytes an element, some 55 times the body in all
// (bench/http_binary.sh). At this cap the host and its web process grow by
// about 460 MiB at the most, under 8 times the 64 MiB body that other
// replies may carry.
constexpr std::size_t binary_body_limit = 8 * 1024 * 1024;

// Header names are lowercased. Repeated headers are joined with ", " in headers but kept apart in
// rawHeaders. For example, "Set-Cookie: a" and "set-cookie: b" give headers["set-cookie"] = "a, b"
// and rawHeaders["set-cookie"] = ["a", "b"].
Result<json> response_value(WebResponse&& response, std::string_view response_type) {
  json headers = json::object();
  json raw_headers = json::object();
  for (const auto& [name, value] : response.headers) {
    std::string key = to_lower_ascii(name);
    if (headers.contains(key)) {
      headers[key] = headers[key].get<std::string>() + ", " + value;
    } else {
      headers[key] = value;
    }
    raw_headers[key].push_back(value);
  }
  json data;
  if (response_type == "binary") {
    // Bytes, which the reply writes as the array of numbers straight from
    // them.
    data = json::binary(json::binary_t::container_type(response.body.begin(), response.body.end()));
    // Swapping with an empty string frees the body at once, since data already holds a copy of it.
    std::string().swap(response.body);
  } else if (response_type == "json") {
    // Parsing with exceptions off marks bad input as discarded instead of throwing.
    data = json::parse(response.body, nullptr, false);
    if (data.is_discarded()) return Error{"the response body is not JSON"};
  } else {
    // Text replies go to the page as JSON strings, which must be UTF-8.
    data = json(response.body);
    // json stores the string unchecked, and dump throws on invalid UTF-8. A full serialisation is
    // therefore the check.
    try {
      (void)data.dump();
    } catch (const json::exception&) {
      return Error{"the response body is not UTF-8 text; ask for responseType \"binary\""};
    }
  }
  json value{{"url", response.url}, {"status", response.status}};
  value["headers"] = std::move(headers);
  value["rawHeaders"] = std::move(raw_headers);
  value["data"] = std::move(data);  // moved, never copied: it may be the largest thing here
  return value;
}

}  // namespace

void add_http_commands(ModuleTable& table, const AppHandle& app) {
  auto clients = std::make_shared<HttpClients>();
  // The scope is copied once, when the commands are added, and every request uses that copy.
  const std::vector<Url> scope = app.context().config.http_scope;
  table.add("Http", "createClient", [clients](const ModuleCommand& command) -> CommandResult {
    if (auto options = optional_object_field(command.message, "options", "message"); !options) {
      return options.error();
    }
    return json(clients->create());
  });
  table.add("Http", "dropClient", [clients](const ModuleCommand& command) -> CommandResult {
    auto id = u64_field(command.message, "client", "message");
    if (!id) return id.error();
    if (!clients->drop(*id)) return no_client(*id);
    return json(nullptr);
  });
  table.add("Http", "httpRequest", [app, clients, scope](const ModuleCommand& command) -> CommandResult {
    auto id = u64_field(command.message, "client", "message");
    if (!id) return id.error();
    auto options = object_field(command.message, "options", "message");
    if (!options) return options.error();
    auto response_type = optional_string_field(**options, "responseType", "options");
    if (!response_type) return response_type.error();
    const std::string type = response_type->value_or("text");
    // responseType is checked before the request is built, so a bad value fails without reaching
    // the network.
    if (type != "text" && type != "json" && type != "binary") {
      return Error{"unknown variant `" + type + "` of `responseType`: expected text, json or binary"};
    }
    auto request = read_request(**options, scope);
    if (!request) return request.error();
    // Only binary replies get the smaller cap; the other types keep the request's own limit.
    if (type == "binary") request->max_body = binary_body_limit;
    // The client is checked after parsing. A dropped id with a bad url therefore reports the url
    // error.
    if (!clients->exists(*id)) return no_client(*id);
    // The network is fetched on every request, and failing to get it fails the command.
    auto network = app.network();
    if (!network) return network.error();
    auto response = (*network)->perform_web_request(*request);
    if (!response) return response.error();
    return response_value(std::move(*response), type);
  });
}

}  // namespace ulmix::framework
