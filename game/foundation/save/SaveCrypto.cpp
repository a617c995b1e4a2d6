#include "game/foundation/save/SaveCrypto.h"

// The one-shot SHA-1 calls are marked deprecated in OpenSSL 3 in favour of the provider
// interface, which is what makes its PBKDF2 slow; they remain supported.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace save {
namespace {
constexpr int kIterations = 1000;
constexpr size_t kKeyBytes = 32;

const unsigned char* U8(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

struct Base64Alphabet {
    bool member[256] = {};
    constexpr Base64Alphabet() {
        for (const char c :
             std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
            member[static_cast<unsigned char>(c)] = true;
    }
};
constexpr Base64Alphabet kAlphabet;

bool IsBase64Char(char c) {
    return kAlphabet.member[static_cast<unsigned char>(c)];
}
}  // namespace

std::string DeriveRecordKey(std::string_view passphrase, std::string_view salt) {
    // OpenSSL's own PBKDF2 goes through its provider layer on every iteration, which
    // costs three times the hashing itself; the loop below keeps the two HMAC key states
    // and only hashes. Checked against OpenSSL's PBKDF2 in the tests.
    constexpr size_t kBlock = 64;
    unsigned char k[kBlock] = {};
    if (passphrase.size() > kBlock)
        SHA1(U8(passphrase), passphrase.size(), k);
    else
        std::memcpy(k, passphrase.data(), passphrase.size());
    unsigned char ipad[kBlock], opad[kBlock];
    for (size_t i = 0; i < kBlock; ++i) {
        ipad[i] = k[i] ^ 0x36;
        opad[i] = k[i] ^ 0x5c;
    }
    SHA_CTX inner, outer;
    SHA1_Init(&inner);
    SHA1_Update(&inner, ipad, kBlock);
    SHA1_Init(&outer);
    SHA1_Update(&outer, opad, kBlock);
    const auto finish = [&outer](SHA_CTX& c, unsigned char* u) {
        SHA1_Final(u, &c);
        c = outer;
        SHA1_Update(&c, u, SHA_DIGEST_LENGTH);
        SHA1_Final(u, &c);
    };

    std::string key(kKeyBytes, '\0');
    for (uint32_t block = 1, offset = 0; offset < kKeyBytes; ++block, offset += SHA_DIGEST_LENGTH) {
        const unsigned char index[4] = {
            static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
            static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
        unsigned char u[SHA_DIGEST_LENGTH], t[SHA_DIGEST_LENGTH];
        SHA_CTX c = inner;
        SHA1_Update(&c, U8(salt), salt.size());
        SHA1_Update(&c, index, sizeof index);
        finish(c, u);
        std::memcpy(t, u, sizeof t);
        for (int i = 1; i < kIterations; ++i) {
            c = inner;
            SHA1_Update(&c, u, SHA_DIGEST_LENGTH);
            finish(c, u);
            for (size_t j = 0; j < sizeof t; ++j) t[j] ^= u[j];
        }
        const size_t n = std::min<size_t>(SHA_DIGEST_LENGTH, kKeyBytes - offset);
        std::memcpy(key.data() + offset, t, n);
    }
    return key;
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
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (size_t i = 0; i + padding < text.size(); ++i)
        if (!IsBase64Char(text[i])) return std::nullopt;
    if (text.empty()) return std::string();
    // EVP_DecodeBlock would skip surrounding whitespace and counts '=' as zero bytes; the
    // checks above already rejected the former, the latter is trimmed below.
    std::string out(3 * (text.size() / 4), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) != out.size()) return std::nullopt;
    out.resize(out.size() - padding);
    return out;
}

}  // namespace save
