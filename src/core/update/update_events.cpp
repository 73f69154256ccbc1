/*
 * Builds the JSON payloads of the update events. ordered_json keeps members in insertion order, so
 * "status" or "chunkLength" comes first and "error" or "contentLength" second.
 */
#include "core/update/update_events.h"

namespace ulmix::update {

nlohmann::ordered_json status_payload(std::string_view status) {
  return {{"status", status}, {"error", nullptr}};
}

nlohmann::ordered_json error_payload(std::string_view message) {
  return {{"status", "ERROR"}, {"error", message}};
}

nlohmann::ordered_json progress_payload(std::size_t chunk_length, std::optional<std::uint64_t> content_length) {
  nlohmann::ordered_json payload{{"chunkLength", chunk_length}, {"contentLength", nullptr}};
  if (content_length) payload["contentLength"] = *content_length;
  return payload;
}

}  // namespace ulmix::update
