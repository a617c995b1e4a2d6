#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace save {

// PBKDF2 with HMAC-SHA-1 (the record format uses 1000 iterations and 32 bytes), done by
// the crypto library. nullopt for iterations < 1, a length of 0, or any size beyond
// INT_MAX.
std::optional<std::string> Pbkdf2Sha1Key(std::string_view passphrase, std::string_view salt,
                                         int iterations, size_t bytes);

}  // namespace save
