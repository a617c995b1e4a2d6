#include "game/foundation/save/SaveCrypto.h"

#include <nettle/base64.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "game/foundation/save/Pbkdf2Sha1.h"

namespace save {
namespace {
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNotBase64 = 0xFF;
// The 6-bit value of each byte, kNotBase64 for the rest ('=' included).
constexpr std::array<uint8_t, 256> kValues = [] {
    std::array<uint8_t, 256> values{};
    values.fill(kNotBase64);
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    return values;
}();
}  // namespace

std::optional<std::string> DeriveRecordKey(std::string_view passphrase, std::string_view salt) {
    return Pbkdf2Sha1Key(passphrase, salt, kRecordKeyIterations, kRecordKeyBytes);
}

// Straight from the kernel: a salt and a vector need no generator of our own, and a user
// space one would keep a whole crypto library's worth of code resident for a few bytes.
std::optional<std::string> RandomBytes(size_t count) {
    std::string out(count, '\0');
    size_t filled = 0;
    while (filled < count) {
        const ssize_t n = getrandom(out.data() + filled, count - filled, 0);
        if (n > 0)
            filled += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            return std::nullopt;
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    return out;
}

// Our own reading: the library's decoder skips whitespace and refuses nonzero bits in a
// last group, where these records have always refused the one and taken the other.
std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text.substr(0, text.size() - padding)) {
        const uint8_t value = kValues[static_cast<unsigned char>(c)];
        if (value == kNotBase64) return std::nullopt;  // '=' inside included
        bits = (bits << 6 | value) & 0xFFFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>(bits >> count & 0xFF));
        }
    }
    return out;
}

}  // namespace save
