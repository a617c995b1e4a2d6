#pragma once
#include <string>
#include <string_view>

// The bytes of a record file. Plain: BOM + JSON. Encrypted: BOM + Base64(salt | iv |
// cipher), where the cipher text encrypts the Base64 text of the plain file's bytes.
namespace save {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";
inline constexpr size_t kSaltBytes = 32;
inline constexpr size_t kIvBytes = 32;

// Text and an error; the error is empty on success.
struct TextResult {
    std::string text;
    std::string error;
    bool Ok() const { return error.empty(); }
    static TextResult Fail(std::string why) { return {{}, std::move(why)}; }
};

// The whole file for `json`. Encryption draws a fresh salt and vector; fails only when
// the random source or the key derivation does.
TextResult EncodeRecordFile(std::string_view json, bool encrypt, std::string_view passphrase);
// Deterministic form for known answers: the given 32-byte salt and vector. Fails only
// when the key derivation does.
TextResult EncryptRecordFile(std::string_view json, std::string_view passphrase,
                             std::string_view salt, std::string_view iv);

// The JSON text of a file (byte-order mark removed), or why it cannot be read.
TextResult DecodeRecordFile(std::string_view file, bool encrypt, std::string_view passphrase);

}  // namespace save
