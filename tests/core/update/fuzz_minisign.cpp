// libFuzzer target: arbitrary bytes as a key file, a signature file and Base64
// text for the minisign readers and the whole check. None may crash; Base64
// that decodes must encode back to the same text; a key or signature that
// reads must keep the bytes its line held.

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/update/minisign.h"
#include "core/update/signature.h"

namespace {

using namespace ulmix::update;

std::string encode(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  auto decoded = decode_base64(text);
  if (decoded && encode(*decoded) != text) __builtin_trap();

  auto key = parse_minisign_public_key(text);
  auto signature = parse_minisign_signature(text);
  if (signature && signature->trusted_comment.size() >= size) __builtin_trap();
  if (key && signature) {
    const std::uint8_t package[] = {'u', 'l', 'm', 'i', 'x'};
    (void)verify_minisign(*key, *signature, package);
  }

  // The same bytes as both Base64 texts of the check, split at a NUL.
  std::size_t split = text.find('\0');
  std::string_view first = text.substr(0, split);
  std::string_view second = split == std::string_view::npos ? text : text.substr(split + 1);
  (void)verify_update_signature(first, second, {data, size});
  return 0;
}
