#pragma once
// The page events of the update check and their payloads, whose members
// keep the order written here. Header-only: the application emits them too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ulmix::update {

// A page asks for a check; its payload is ignored.
inline constexpr std::string_view update_request_event = "velmo://update";
inline constexpr std::string_view update_status_event = "velmo://update-status";
inline constexpr std::string_view download_progress_event = "velmo://update-download-progress";

// {"status": "UPTODATE" | "DOWNLOADED", "error": null}
inline nlohmann::ordered_json status_payload(std::string_view status) {
  return {{"status", status}, {"error", nullptr}};
}

// {"status": "ERROR", "error": message}
inline nlohmann::ordered_json error_payload(std::string_view message) {
  return {{"status", "ERROR"}, {"error", message}};
}

// {"chunkLength": bytes of this piece, "contentLength": announced length or null}
inline nlohmann::ordered_json progress_payload(std::size_t chunk_length,
                                               std::optional<std::uint64_t> content_length) {
  nlohmann::ordered_json payload{{"chunkLength", chunk_length}, {"contentLength", nullptr}};
  if (content_length) payload["contentLength"] = *content_length;
  return payload;
}

}  // namespace ulmix::update
