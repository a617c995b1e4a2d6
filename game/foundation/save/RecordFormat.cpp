/*
 * Packs a record's JSON into the bytes of its file and unpacks it again. EncodeRecordFile draws
 * the salt and vector and leaves the encrypting to EncryptRecordFile. DecodeRecordFile undoes the
 * layers from the outside in, deriving the key again from the pass phrase and the salt stored
 * ahead of the cipher text.
 */
#include "game/foundation/save/RecordFormat.h"

#include <utility>

#include "game/foundation/save/Rijndael256.h"
#include "game/foundation/save/SaveCrypto.h"

namespace save {
namespace {
// A text without the mark comes back unchanged, so a file lacking it can still be read.
std::string_view StripBom(std::string_view text) {
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
    return text;
}
}  // namespace

TextResult EncryptRecordFile(std::string_view json, std::string_view passphrase,
                             std::string_view salt, std::string_view iv) {
    const auto key = DeriveRecordKey(passphrase, salt);
    if (!key) return TextResult::Fail("the key derivation failed");
    std::string plainFile(kBom);
    plainFile += json;
    std::string packed(salt);
    packed += iv;
    packed += CbcEncrypt(*key, iv, Base64Encode(plainFile));
    std::string file(kBom);
    file += Base64Encode(packed);
    return {std::move(file), {}};
}

TextResult EncodeRecordFile(std::string_view json, bool encrypt, std::string_view passphrase) {
    if (!encrypt) {
        std::string file(kBom);
        file += json;
        return {std::move(file), {}};
    }
    const auto random = RandomBytes(kSaltBytes + kIvBytes);
    if (!random) return TextResult::Fail("the random source failed");
    // Both halves are views into the random string, which lives until the call below has returned.
    const std::string_view r(*random);
    return EncryptRecordFile(json, passphrase, r.substr(0, kSaltBytes), r.substr(kSaltBytes));
}

TextResult DecodeRecordFile(std::string_view file, bool encrypt, std::string_view passphrase) {
    const std::string_view text = StripBom(file);
    if (!encrypt) return {std::string(text), {}};
    const auto packed = Base64Decode(text);
    if (!packed) return TextResult::Fail("the encrypted text is not valid Base64");
    constexpr size_t header = kSaltBytes + kIvBytes;
    // 64 header bytes plus one 32-byte block make 96 at least: padding adds a byte or more, so
    // even the shortest text fills a block.
    if (packed->size() < header + Rijndael256::kBlockBytes)
        return TextResult::Fail("the encrypted data is too short");
    const std::string_view p(*packed);
    const auto key = DeriveRecordKey(passphrase, p.substr(0, kSaltBytes));
    if (!key) return TextResult::Fail("the key derivation failed");
    const CbcResult plain = CbcDecrypt(*key, p.substr(kSaltBytes, kIvBytes), p.substr(header));
    if (plain.error == CbcError::Length)
        return TextResult::Fail("the cipher text is not a whole number of blocks");
    if (plain.error == CbcError::Padding)
        return TextResult::Fail("decryption failed (wrong pass phrase or damaged data)");
    // A wrong key can by chance leave padding that looks valid, so this decode is a second test of
    // it.
    const auto inner = Base64Decode(plain.plain);
    if (!inner)
        return TextResult::Fail("the decrypted text is not valid Base64 (wrong pass phrase?)");
    return {std::string(StripBom(*inner)), {}};
}

}  // namespace save
