#include "game/foundation/save/Pbkdf2Sha1.h"

#include <nettle/pbkdf2.h>

#include <climits>
#include <cstdint>

namespace save {

std::optional<std::string> Pbkdf2Sha1Key(std::string_view passphrase, std::string_view salt,
                                         int iterations, size_t bytes) {
    // Lengths stay within int so that the limits do not depend on the crypto library.
    constexpr size_t kMax = INT_MAX;
    if (iterations < 1 || bytes == 0 || bytes > kMax || passphrase.size() > kMax ||
        salt.size() > kMax)
        return std::nullopt;
    std::string key(bytes, '\0');
    pbkdf2_hmac_sha1(passphrase.size(), reinterpret_cast<const uint8_t*>(passphrase.data()),
                     static_cast<unsigned>(iterations), salt.size(),
                     reinterpret_cast<const uint8_t*>(salt.data()), bytes,
                     reinterpret_cast<uint8_t*>(key.data()));
    return key;
}

}  // namespace save
