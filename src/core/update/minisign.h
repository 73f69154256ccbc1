#pragma once
// minisign public keys and signatures: reading their text form and checking a
// signature. Failures carry minisign's own names for them ("Invalid
// encoding", "Invalid signature", ...); the caller adds its prefix.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/util/result.h"

namespace ulmix::update {

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 32> key{};  // Ed25519
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": over the BLAKE2b-512 digest; "Ed": over the bytes
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature{};  // over signature + trusted comment
};

// A comment line, then the Base64 key line ("Ed", key id, key).
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

// A comment line, the Base64 signature line, "trusted comment: " and its
// text, the Base64 global signature line.
Result<MinisignSignature> parse_minisign_signature(std::string_view text);

Result<void> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                             std::span<const std::uint8_t> data);

// Strict Base64 (standard alphabet, padded, nothing ignored). The error says
// what is wrong and where, for "Signature decoding error: ".
Result<std::string> decode_base64(std::string_view text);

}  // namespace ulmix::update
