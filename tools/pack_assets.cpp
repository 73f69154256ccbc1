// Packs every regular file under a folder into an asset table: one blob of
// Brotli streams (files with identical contents share one stream), an
// assembler file that puts the blob into read-only data, and a C++ file whose
// sorted entry array defines ulmix::embedded_asset_table() as a constant.
//
//   pack_assets <folder> <blob.bin> <table.s> <table.cpp> <symbol>

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Quality 11 gives the smallest streams and, through its window-sized
// tables, is quick on small files; on files of megabytes (the video, the
// sprite sheet, the main bundle) it takes ten times longer than 9 for a few
// per cent, so those get 9.
constexpr std::size_t large_file = std::size_t{1} << 20;
constexpr int small_file_quality = 11;
constexpr int large_file_quality = 9;

struct File {
  std::string key;
  std::size_t content;  // index into the distinct contents
};

struct Stream {
  std::string bytes;
  std::size_t offset = 0;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "pack_assets: " << message << "\n";
  std::exit(1);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot open " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) fail("cannot read " + path.string());
  return bytes;
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) fail("cannot write " + path.string());
}

// Keys are the file's path below the folder with "/" separators and a leading
// "/", kept byte for byte.
std::string key_for(const fs::path& folder, const fs::path& file) {
  return "/" + file.lexically_relative(folder).generic_string();
}

// The smallest window that holds the whole file: the encoder sizes its tables
// by the window, and a full window for each small file costs more time than
// compressing it.
int window_bits_for(std::size_t size) {
  int bits = BROTLI_MIN_WINDOW_BITS;
  while (bits < BROTLI_DEFAULT_WINDOW && (std::size_t{1} << bits) - 16 < size) ++bits;
  return bits;
}

std::string compress(std::string_view bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  if (out.empty()) out.resize(16);  // room for the stream of an empty file
  std::size_t size = out.size();
  const int quality = bytes.size() < large_file ? small_file_quality : large_file_quality;
  if (!BrotliEncoderCompress(quality, window_bits_for(bytes.size()), BROTLI_MODE_GENERIC,
                             bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             &size, reinterpret_cast<std::uint8_t*>(out.data()))) {
    fail("Brotli compression failed");
  }
  out.resize(size);
  return out;
}

// Compresses every stream in place, largest first, on every core.
void compress_all(std::vector<Stream>& streams) {
  std::vector<std::size_t> order(streams.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return streams[a].bytes.size() > streams[b].bytes.size();
  });
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < order.size(); i = next++) {
      Stream& stream = streams[order[i]];
      stream.bytes = compress(stream.bytes);
    }
  };
  const std::size_t count =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(order.size(), 1));
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < count; ++i) threads.emplace_back(work);
  work();
  for (auto& thread : threads) thread.join();
}

std::string cpp_string_literal(std::string_view text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  return out + "\"";
}

std::string assembler_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string assembler_file(const std::string& symbol, const fs::path& blob, std::size_t size) {
  std::ostringstream s;
  if (size > 0) {
    s << "\t.section .rodata\n"
      << "\t.balign 16\n"
      << "\t.globl " << symbol << "\n"
      << "\t.hidden " << symbol << "\n"
      << "\t.type " << symbol << ", @object\n"
      << symbol << ":\n"
      << "\t.incbin " << assembler_string(fs::absolute(blob).string()) << "\n"
      << "\t.size " << symbol << ", " << size << "\n";
  }
  s << "\t.section .note.GNU-stack,\"\",@progbits\n";
  return s.str();
}

std::string cpp_file(const std::string& symbol, const std::vector<File>& files,
                     const std::vector<Stream>& streams, std::size_t blob_size) {
  std::ostringstream s;
  s << "// Generated by pack_assets; do not edit.\n"
    << "#include \"core/assets/asset_table.h\"\n\n";
  if (files.empty()) {
    s << "namespace {\n"
      << "constinit const ulmix::AssetTable table{std::span<const ulmix::AssetTable::Entry>()};\n"
      << "}  // namespace\n\n";
  } else {
    s << "extern \"C\" __attribute__((visibility(\"hidden\"))) const std::uint8_t " << symbol << "["
      << blob_size << "];\n\n"
      << "namespace {\n"
      << "constinit const ulmix::AssetTable::Entry entries[] = {\n";
    for (const File& file : files) {
      const Stream& stream = streams[file.content];
      s << "    {std::string_view(" << cpp_string_literal(file.key) << ", " << file.key.size()
        << "), {" << symbol << " + " << stream.offset << ", " << stream.bytes.size() << "}},\n";
    }
    s << "};\n"
      << "constinit const ulmix::AssetTable table{std::span<const ulmix::AssetTable::Entry>(entries)};\n"
      << "}  // namespace\n\n";
  }
  s << "const ulmix::AssetTable& ulmix::embedded_asset_table() { return table; }\n";
  return s.str();
}

bool is_identifier(std::string_view text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: pack_assets <folder> <blob.bin> <table.s> <table.cpp> <symbol>\n";
    return 2;
  }
  fs::path folder = fs::path(argv[1]).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  const fs::path blob_path = argv[2];
  const std::string symbol = argv[5];
  if (!is_identifier(symbol)) fail("not a symbol name: " + symbol);

  std::error_code error;
  if (!fs::is_directory(folder, error)) fail("not a folder: " + folder.string());

  std::vector<File> files;
  std::vector<Stream> streams;
  std::unordered_map<std::string, std::size_t> content_index;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
       it.increment(error)) {
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    std::string bytes = read_file(it->path());
    const auto [found, added] = content_index.try_emplace(std::move(bytes), streams.size());
    if (added) streams.push_back({found->first, 0});
    files.push_back({key_for(folder, it->path()), found->second});
  }
  if (error) fail("cannot list " + folder.string() + ": " + error.message());
  content_index.clear();
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });

  compress_all(streams);
  std::string blob;
  for (Stream& stream : streams) {
    stream.offset = blob.size();
    blob += stream.bytes;
  }

  write_file(blob_path, blob);
  write_file(argv[3], assembler_file(symbol, blob_path, blob.size()));
  write_file(argv[4], cpp_file(symbol, files, streams, blob.size()));
  return 0;
}
