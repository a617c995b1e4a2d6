#include "game/foundation/save/SaveCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>

#include "game/foundation/save/Pbkdf2Sha1.h"

namespace save {

std::optional<std::string> DeriveRecordKey(std::string_view passphrase, std::string_view salt) {
    return Pbkdf2Sha1Key(passphrase, salt, kRecordKeyIterations, kRecordKeyBytes);
}

std::optional<std::string> RandomBytes(size_t count) {
    std::string out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        return std::nullopt;
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    // EVP_EncodeBlock writes 4 characters per 3 bytes (rounded up) plus a terminating NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::string();
    size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    // EVP_DecodeBlock refuses every character outside the alphabet but '=', which it
    // reads as zero bits; so '=' is refused here before the padding. It also skips
    // whitespace around the text, which shows as fewer bytes than the length promises.
    if (std::memchr(text.data(), '=', text.size() - padding) != nullptr) return std::nullopt;
    std::string out(3 * (text.size() / 4), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) != out.size()) return std::nullopt;
    out.resize(out.size() - padding);
    return out;
}

}  // namespace save
