#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Primitives of the encrypted record format. Byte strings are held in std::string.
namespace save {

inline constexpr int kRecordKeyIterations = 1000;
inline constexpr size_t kRecordKeyBytes = 32;

// PBKDF2 with HMAC-SHA-1 over the pass phrase bytes, kRecordKeyIterations, kRecordKeyBytes out;
// nullopt when it fails.
std::optional<std::string> DeriveRecordKey(std::string_view passphrase, std::string_view salt);

// `count` bytes from the cryptographic random source; nullopt when it fails.
std::optional<std::string> RandomBytes(size_t count);

// Standard Base64 with '=' padding and no line breaks.
std::string Base64Encode(std::string_view bytes);
// Strict: the length must be a multiple of 4, only the standard alphabet, at most two
// '=' and only at the end; no whitespace. nullopt otherwise.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace save
