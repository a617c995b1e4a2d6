#include "game/foundation/save/Pbkdf2Sha1.h"

#include <openssl/evp.h>

#include <climits>

namespace save {

std::optional<std::string> Pbkdf2Sha1Key(std::string_view passphrase, std::string_view salt,
                                         int iterations, size_t bytes) {
    // The library takes int lengths, and reads a pass phrase length of -1 as "up to NUL".
    constexpr size_t kMax = INT_MAX;
    if (bytes == 0 || bytes > kMax || passphrase.size() > kMax || salt.size() > kMax)
        return std::nullopt;
    std::string key(bytes, '\0');
    if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(),
                          static_cast<int>(bytes),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return std::nullopt;
    return key;
}

}  // namespace save
