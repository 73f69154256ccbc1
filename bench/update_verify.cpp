// update_verify KEY_B64_FILE SIG_B64_FILE PACKAGE RUNS: times the host's
// signature check of PACKAGE. Prints two lines of milliseconds, the best of
// RUNS each: "memory" verifies the package already in memory, as the host
// does after the download; "file" reads it from the file first, as minisign
// -V must.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/update/signature.h"

namespace {

std::string read_text(const char* path) {
  std::ifstream in(path);
  std::string text(std::istreambuf_iterator<char>(in), {});
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::vector<std::uint8_t> read_bytes(const char* path) {
  int fd = ::open(path, O_RDONLY);
  struct stat status;
  if (fd < 0 || ::fstat(fd, &status) != 0) std::exit(2);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got <= 0) std::exit(2);
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  std::string key = read_text(argv[1]);
  std::string signature = read_text(argv[2]);
  int runs = std::atoi(argv[4]);
  using clock = std::chrono::steady_clock;
  auto milliseconds = [](clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

  double best_memory = 1e30;
  double best_file = 1e30;
  std::vector<std::uint8_t> package = read_bytes(argv[3]);
  for (int run = 0; run < runs; ++run) {
    auto start = clock::now();
    if (!ulmix::update::verify_update_signature(key, signature, package)) return 1;
    best_memory = std::min(best_memory, milliseconds(clock::now() - start));

    start = clock::now();
    std::vector<std::uint8_t> fresh = read_bytes(argv[3]);
    if (!ulmix::update::verify_update_signature(key, signature, fresh)) return 1;
    best_file = std::min(best_file, milliseconds(clock::now() - start));
  }
  std::printf("memory %.1f\nfile %.1f\n", best_memory, best_file);
  return 0;
}
