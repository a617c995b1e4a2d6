#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace save {

// PBKDF2 with HMAC-SHA-1 (the record format uses 1000 iterations and 32 bytes), done by
// the crypto library. nullopt when the library refuses or fails, e.g. for iterations < 1;
// also for a length of 0 or any size beyond what the library takes.
std::optional<std::string> Pbkdf2Sha1Key(std::string_view passphrase, std::string_view salt,
                                         int iterations, size_t bytes);

}  // namespace save
