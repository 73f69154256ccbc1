/*
 * Reads minisign public-key and signature text and checks a signature with libsodium. Both parsers
 * split the text into lines, skip the first line unread, and decode fixed-size Base64 lines
 * through decode_line and the strict decode_base64. The two-byte tag at the start of the decoded
 * line selects the algorithm. verify_minisign takes both parsed values and checks the Ed25519
 * signature over the data, or over its BLAKE2b digest, before the global signature that binds the
 * trusted comment to it. Library setup is shared through sodium_ready.
 */
#include "core/update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/util/ascii.h"

namespace ulmix::update {
namespace {

constexpr std::string_view trusted_comment_prefix = "trusted comment: ";
// Tag, key id and key: 42 bytes, which is 56 Base64 characters with no padding.
constexpr std::size_t key_line_size = 2 + 8 + 32;
// Tag, key id and signature: 74 bytes, which is 100 Base64 characters ending in one "=".
constexpr std::size_t signature_line_size = 2 + 8 + 64;

Error invalid_encoding() { return Error{"Invalid encoding"}; }

bool sodium_ready() {
  // Initialised once on first use; sodium_init returns 1 when already set up, so only a negative
  // result means failure.
  static const bool ready = ::sodium_init() >= 0;
  return ready;
}

bool is_base64_symbol(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Lines without their "\n" or "\r\n".
std::vector<std::string_view> split_lines(std::string_view text) {
  // A final "\n" adds no empty line, an empty text gives no lines, and a blank line in between
  // stays as an empty entry.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The Base64 line decoded to exactly `size` bytes.
Result<std::string> decode_line(std::string_view line, std::size_t size) {
  Result<std::string> bytes = decode_base64(trim(line));
  // A wrong length is reported the same way as bad Base64, so a key given where a signature is
  // expected fails here.
  if (!bytes || bytes->size() != size) return invalid_encoding();
  return bytes;
}

template <std::size_t N>
void copy_bytes(std::array<std::uint8_t, N>& to, std::string_view from) {
  // The caller must pass at least N bytes; decode_line's exact size check makes each substr below
  // exactly fit its array.
  std::memcpy(to.data(), from.data(), N);
}

}  // namespace

Result<std::string> decode_base64(std::string_view text) {
  auto invalid_symbol = [&](std::size_t offset) {
    return Error{"Invalid symbol " + std::to_string(static_cast<unsigned char>(text[offset])) + ", offset " +
                 std::to_string(offset) + "."};
  };
  // Every symbol before the first "=" is checked, and the error names the first byte that is not
  // in the alphabet.
  std::size_t padding = text.find('=');
  for (std::size_t i = 0; i < std::min(padding, text.size()); ++i) {
    if (!is_base64_symbol(text[i])) return invalid_symbol(i);
  }
  // Padding is at most two "=" and ends the text.
  if (padding != std::string_view::npos) {
    std::size_t after = text.find_first_not_of('=', padding);
    if (after != std::string_view::npos) return invalid_symbol(after);
    // For example, "QQ===" fails at the first "=", while "QQ==" passes on to the length check.
    if (text.size() - padding > 2) return invalid_symbol(padding);
  }
  if (text.size() % 4 != 0) return Error{"Invalid input length."};
  if (!sodium_ready()) return Error{"Base64 decoder unavailable."};
  // This is the largest possible result: 100 characters reserve 75 bytes, and the single "=" trims
  // the result to 74.
  std::string bytes(text.size() / 4 * 3, '\0');
  std::size_t size = 0;
  const char* end = nullptr;
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  // Anything the decoder rejects, or a decode that stops before the last character, gives the
  // padding error.
  if (::sodium_base642bin(out, bytes.size(), text.data(), text.size(), nullptr, &size, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return Error{"Invalid padding or last symbol."};
  }
  bytes.resize(size);
  return bytes;
}

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  std::vector<std::string_view> lines = split_lines(text);
  // Only the second line is read; the first line may hold anything.
  if (lines.size() < 2) return invalid_encoding();
  Result<std::string> line = decode_line(lines[1], key_line_size);
  if (!line) return line.error();
  std::string_view bytes = *line;
  if (bytes.substr(0, 2) != "Ed") return Error{"Unsupported algorithm"};
  MinisignPublicKey key;
  copy_bytes(key.key_id, bytes.substr(2, 8));
  copy_bytes(key.key, bytes.substr(10));
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
  std::vector<std::string_view> lines = split_lines(text);
  if (lines.size() < 4) return invalid_encoding();
  Result<std::string> line = decode_line(lines[1], signature_line_size);
  if (!line) return line.error();
  // The prefix is case-sensitive. The comment keeps everything after it, with any trailing "\r"
  // already removed by split_lines.
  if (!lines[2].starts_with(trusted_comment_prefix)) return invalid_encoding();
  Result<std::string> global = decode_line(lines[3], 64);
  if (!global) return global.error();

  std::string_view bytes = *line;
  MinisignSignature signature;
  // The line and comment checks run first, so a malformed file reports an encoding error before an
  // unknown tag.
  if (bytes.substr(0, 2) == "ED") {
    signature.prehashed = true;
  } else if (bytes.substr(0, 2) != "Ed") {
    return Error{"Unsupported algorithm"};
  }
  copy_bytes(signature.key_id, bytes.substr(2, 8));
  copy_bytes(signature.signature, bytes.substr(10));
  signature.trusted_comment = std::string(lines[2].substr(trusted_comment_prefix.size()));
  copy_bytes(signature.global_signature, *global);
  return signature;
}

Result<void> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                             std::span<const std::uint8_t> data) {
  // A failed library setup is reported as the generic "I/O error".
  if (!sodium_ready()) return Error{"I/O error"};
  if (key.key_id != signature.key_id) return Error{"Unexpected key identifier"};

  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  std::span<const std::uint8_t> signed_bytes = data;
  if (signature.prehashed) {
    // The digest is unkeyed and uses the maximum size, 64 bytes, and signed_bytes then points at
    // it.
    if (::crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0) != 0) {
      return Error{"I/O error"};
    }
    signed_bytes = digest;
  }
  if (::crypto_sign_verify_detached(signature.signature.data(), signed_bytes.data(), signed_bytes.size(),
                                    key.key.data()) != 0) {
    return Error{"Invalid signature"};
  }

  // The message is the 64 signature bytes followed directly by the comment text. A changed comment
  // therefore fails here, even when the data signature is valid.
  std::vector<std::uint8_t> global_message(signature.signature.begin(), signature.signature.end());
  global_message.insert(global_message.end(), signature.trusted_comment.begin(),
                        signature.trusted_comment.end());
  if (::crypto_sign_verify_detached(signature.global_signature.data(), global_message.data(),
                                    global_message.size(), key.key.data()) != 0) {
    return Error{"Invalid signature"};
  }
  return {};
}

}  // namespace ulmix::update
