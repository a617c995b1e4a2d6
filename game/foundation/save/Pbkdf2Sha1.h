#pragma once
#include <string>
#include <string_view>

// PBKDF2 with HMAC-SHA-1 as the record format uses it: 1000 iterations, 32 bytes of key.
// Both engines give the same bytes; they differ only in what runs the SHA-1 compression.
namespace save {

enum class Sha1Engine {
    Library,       // the crypto library's compression function, on any processor
    Instructions,  // the processor's SHA instructions, both key blocks at once
};

bool HasSha1Instructions();
Sha1Engine FastestSha1Engine();

// `Instructions` must only be asked for when HasSha1Instructions().
std::string Pbkdf2Sha1Key(std::string_view passphrase, std::string_view salt, Sha1Engine engine);

}  // namespace save
