// The most requests per second that decoding one table entry allows on one
// thread, for as many seconds as asked:
//  - read_asset, the decoding every request needs (a new decoder, 4,096-byte
//    input and output buffers, a new body buffer), with the allocator set as
//    the asset server sets it;
//  - Brotli's one-shot decoder into a new buffer of the decoded size, the
//    fastest decoding of the entry there is.
// Prints: read_asset rate, one-shot rate, stored size, decoded size.

#include <brotli/decode.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/assets/asset_resolver.h"
#include "core/assets/asset_table.h"

namespace {

template <typename Work>
double per_second(double seconds, Work work) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  long count = 0;
  std::chrono::duration<double> elapsed{};
  do {
    work();
    ++count;
    elapsed = Clock::now() - start;
  } while (elapsed.count() < seconds);
  return static_cast<double>(count) / elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <key> <seconds>\n", argv[0]);
    return 2;
  }
  const ulmix::AssetTable& table = ulmix::embedded_asset_table();
  auto stream = table.find(argv[1]);
  auto decoded = ulmix::read_asset(table, argv[1]);
  if (!stream || !decoded) {
    std::fprintf(stderr, "no entry %s\n", argv[1]);
    return 1;
  }
  const double seconds = std::atof(argv[2]);
  // as run_asset_server does
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  const double server_decode = per_second(seconds, [&] {
    if (!ulmix::read_asset(table, argv[1])) std::abort();
  });
  const double brotli = per_second(seconds, [&] {
    std::string out(decoded->size(), '\0');
    std::size_t size = out.size();
    if (BrotliDecoderDecompress(stream->size(), stream->data(), &size,
                                reinterpret_cast<std::uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS) {
      std::abort();
    }
  });
  std::printf("%.0f %.0f %zu %zu\n", server_decode, brotli, stream->size(), decoded->size());
}
