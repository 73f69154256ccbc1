/*
 * Builds asset tables in tests from keyed streams. file compresses contents with Brotli and raw
 * keeps bytes as given, both storing into one sorted map where a repeated key replaces the earlier
 * stream. table rebuilds the entry list from that map on each call.
 */
#include "hand_table.h"

#include <brotli/encode.h>

#include <stdexcept>

namespace ulmix::testing {

std::string brotli_compress(std::string_view bytes) {
  // Sized to Brotli's worst case plus slack; size goes in as the capacity and comes back as the
  // bytes written, which the resize keeps.
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("Brotli compression failed");
  }
  out.resize(size);
  return out;
}

HandTable& HandTable::file(std::string key, std::string_view contents) {
  return raw(std::move(key), brotli_compress(contents));
}

HandTable& HandTable::raw(std::string key, std::string stream) {
  streams_[std::move(key)] = std::move(stream);
  return *this;
}

const AssetTable& HandTable::table() {
  entries_.clear();
  for (const auto& [key, stream] : streams_) {
    // Entries point into the map's strings without copying and come out in the map's key order.
    entries_.push_back({key, {reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()}});
  }
  table_ = AssetTable(entries_);
  return table_;
}

}  // namespace ulmix::testing
