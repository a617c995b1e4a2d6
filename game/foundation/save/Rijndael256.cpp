/*
 * Encrypts and decrypts with Rijndael using 32-byte blocks and 32-byte keys, and chains blocks in
 * CBC mode with padding. The block is twice as wide as that of AES, so an AES routine cannot stand
 * in for it. Lookup tables are computed first, the constructor expands a key into one set of round
 * keys per direction, and the block methods run the rounds from both. CbcEncrypt and CbcDecrypt
 * wrap this for strings, adding or checking the padding around the in-place chaining loops.
 */
#include "game/foundation/save/Rijndael256.h"

#include <cstring>
#include <stdexcept>

namespace save {
namespace {

// Doubles x in the cipher's byte field: a bit shifted out at the top is folded back in as 0x1b, so
// 0x57 gives 0xae, and 0xae gives 0x47.
constexpr uint8_t XTime(uint8_t x) {
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

// Shift-and-add multiplication in the same field, where adding is XOR: Mul(a, 3) is a ^ XTime(a).
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

struct Tables {
    uint8_t sbox[256]{};
    uint8_t inverse[256]{};
    uint32_t enc[4][256]{};
    uint32_t dec[4][256]{};
};

constexpr uint32_t Rotl8(uint32_t w) {
    return (w << 8) | (w >> 24);
}

// Built at compile time from the field arithmetic, so no table can be mistyped.
constexpr Tables MakeTables() {
    Tables t;
    // Multiplicative inverses through powers of the generator 3.
    uint8_t power[255]{};
    uint8_t log[256]{};
    uint8_t g = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = g;
        log[g] = static_cast<uint8_t>(i);
        g = Mul(g, 3);
    }
    for (int x = 0; x < 256; ++x) {
        // Powers of 3 run through all 255 nonzero bytes, so the inverse of 3^k is 3^(255-k). The
        // modulo handles x = 1, whose log 0 would otherwise index one past the end. Zero has no
        // inverse and stays 0.
        const uint8_t inv = x == 0 ? 0 : power[(255 - log[x]) % 255];
        uint8_t s = inv;
        uint8_t r = inv;
        // XORs the inverse with its four left rotations. For x = 0 that leaves 0, so sbox[0] is
        // 0x63 and inverse[0x63] is 0.
        for (int i = 0; i < 4; ++i) {
            r = static_cast<uint8_t>((r << 1) | (r >> 7));
            s ^= r;
        }
        s ^= 0x63;
        t.sbox[x] = s;
        t.inverse[s] = static_cast<uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = t.sbox[x];
        // Column word with row 0 in the low byte.
        const uint32_t e =
            uint32_t(Mul(s, 2)) | uint32_t(s) << 8 | uint32_t(s) << 16 | uint32_t(Mul(s, 3)) << 24;
        const uint8_t v = t.inverse[x];
        const uint32_t d = uint32_t(Mul(v, 14)) | uint32_t(Mul(v, 9)) << 8 |
                           uint32_t(Mul(v, 13)) << 16 | uint32_t(Mul(v, 11)) << 24;
        t.enc[0][x] = e;
        t.dec[0][x] = d;
        // A byte from the next row down has the same factors, moved one row down, so each table is
        // the previous one rotated by a byte: enc[0][0] is 0xa56363c6 and enc[1][0] is 0x6363c6a5.
        for (int k = 1; k < 4; ++k) {
            t.enc[k][x] = Rotl8(t.enc[k - 1][x]);
            t.dec[k][x] = Rotl8(t.dec[k - 1][x]);
        }
    }
    return t;
}

constexpr Tables kT = MakeTables();

// Row shifts for an eight-column state: rows 1, 2, 3 move left by 1, 3 and 4 columns.
constexpr int kShift1 = 1, kShift2 = 3, kShift3 = 4;
constexpr int kCols = 8;

// Assembled byte by byte so that row 0 lands in the low byte whatever the host's byte order; the
// tables and the row shifts rely on that layout.
inline uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Store32(uint8_t* p, uint32_t w) {
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
    p[2] = uint8_t(w >> 16);
    p[3] = uint8_t(w >> 24);
}
inline uint32_t SubWord(uint32_t w) {
    return uint32_t(kT.sbox[w & 0xff]) | uint32_t(kT.sbox[(w >> 8) & 0xff]) << 8 |
           uint32_t(kT.sbox[(w >> 16) & 0xff]) << 16 | uint32_t(kT.sbox[w >> 24]) << 24;
}
inline uint8_t B(uint32_t w, int i) {
    return uint8_t(w >> (8 * i));
}

}  // namespace

// Throws std::invalid_argument unless the key has exactly kKeyBytes bytes.
Rijndael256::Rijndael256(std::string_view key) {
    if (key.size() != kKeyBytes) throw std::invalid_argument("key");
    constexpr int nk = 8;
    for (int i = 0; i < nk; ++i)
        _encryptKeys[i] = Load32(reinterpret_cast<const uint8_t*>(key.data()) + 4 * i);
    uint8_t rcon = 1;
    for (int i = nk; i < kWords; ++i) {
        uint32_t w = _encryptKeys[i - 1];
        if (i % nk == 0) {
            // With row 0 in the low byte, rotating the column up by one row is a right rotation by
            // 8 bits, and the round constant goes into the low byte.
            w = SubWord((w >> 8) | (w << 24)) ^ rcon;
            rcon = XTime(rcon);
        } else if (i % nk == 4) {
            // Keys of eight words get this extra substitution halfway between two round constants.
            w = SubWord(w);
        }
        _encryptKeys[i] = _encryptKeys[i - nk] ^ w;
    }
    // Equivalent inverse cipher: round keys in reverse order, inner ones through InvMixColumns.
    for (int r = 0; r <= kRounds; ++r) {
        for (int c = 0; c < kCols; ++c) {
            uint32_t w = _encryptKeys[(kRounds - r) * kCols + c];
            // Each dec table undoes the S-box before mixing, so looking up through sbox cancels
            // that step and leaves the inverse mixing alone. The first and last round keys stay
            // unmixed because no mixing happens next to them.
            if (r != 0 && r != kRounds)
                w = kT.dec[0][kT.sbox[B(w, 0)]] ^ kT.dec[1][kT.sbox[B(w, 1)]] ^
                    kT.dec[2][kT.sbox[B(w, 2)]] ^ kT.dec[3][kT.sbox[B(w, 3)]];
            _decryptKeys[r * kCols + c] = w;
        }
    }
}

// The whole input is loaded into s before anything is stored, so in and out may be the same block.
void Rijndael256::EncryptBlock(const uint8_t* in, uint8_t* out) const {
    uint32_t s[kCols], t[kCols];
    const uint32_t* rk = _encryptKeys.data();
    for (int c = 0; c < kCols; ++c) s[c] = Load32(in + 4 * c) ^ rk[c];
    for (int r = 1; r < kRounds; ++r) {
        rk += kCols;
        // Each new column draws on four old ones: column 0 takes rows 0 to 3 from columns 0, 1, 3
        // and 4. Hence the separate t, copied back only when the round is complete.
        for (int c = 0; c < kCols; ++c)
            t[c] = kT.enc[0][B(s[c], 0)] ^ kT.enc[1][B(s[(c + kShift1) % kCols], 1)] ^
                   kT.enc[2][B(s[(c + kShift2) % kCols], 2)] ^
                   kT.enc[3][B(s[(c + kShift3) % kCols], 3)] ^ rk[c];
        std::memcpy(s, t, sizeof s);
    }
    rk += kCols;
    // The last round leaves out the column mixing, so it uses the plain S-box instead of the enc
    // tables.
    for (int c = 0; c < kCols; ++c) {
        const uint32_t w = uint32_t(kT.sbox[B(s[c], 0)]) |
                           uint32_t(kT.sbox[B(s[(c + kShift1) % kCols], 1)]) << 8 |
                           uint32_t(kT.sbox[B(s[(c + kShift2) % kCols], 2)]) << 16 |
                           uint32_t(kT.sbox[B(s[(c + kShift3) % kCols], 3)]) << 24;
        Store32(out + 4 * c, w ^ rk[c]);
    }
}

void Rijndael256::DecryptBlock(const uint8_t* in, uint8_t* out) const {
    uint32_t s[kCols], t[kCols];
    const uint32_t* rk = _decryptKeys.data();
    for (int c = 0; c < kCols; ++c) s[c] = Load32(in + 4 * c) ^ rk[c];
    for (int r = 1; r < kRounds; ++r) {
        rk += kCols;
        // Rows shift the opposite way from encryption. Adding kCols first keeps the index from
        // going negative: for column 0, row 3 comes from (0 + 8 - 4) % 8 = 4.
        for (int c = 0; c < kCols; ++c)
            t[c] = kT.dec[0][B(s[c], 0)] ^ kT.dec[1][B(s[(c + kCols - kShift1) % kCols], 1)] ^
                   kT.dec[2][B(s[(c + kCols - kShift2) % kCols], 2)] ^
                   kT.dec[3][B(s[(c + kCols - kShift3) % kCols], 3)] ^ rk[c];
        std::memcpy(s, t, sizeof s);
    }
    rk += kCols;
    for (int c = 0; c < kCols; ++c) {
        const uint32_t w = uint32_t(kT.inverse[B(s[c], 0)]) |
                           uint32_t(kT.inverse[B(s[(c + kCols - kShift1) % kCols], 1)]) << 8 |
                           uint32_t(kT.inverse[B(s[(c + kCols - kShift2) % kCols], 2)]) << 16 |
                           uint32_t(kT.inverse[B(s[(c + kCols - kShift3) % kCols], 3)]) << 24;
        Store32(out + 4 * c, w ^ rk[c]);
    }
}

// chain holds the vector on entry and the last cipher block on return, so a further call with it
// continues the same chain.
void Rijndael256::EncryptCbc(uint8_t* data, size_t blocks, uint8_t* chain) const {
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t* block = data + kBlockBytes * b;
        for (size_t i = 0; i < kBlockBytes; ++i) chain[i] ^= block[i];
        EncryptBlock(chain, block);
        std::memcpy(chain, block, kBlockBytes);
    }
}

void Rijndael256::DecryptCbc(const uint8_t* in, uint8_t* out, size_t blocks, uint8_t* chain) const {
    for (size_t b = 0; b < blocks; ++b) {
        // The cipher block is copied first because in and out may be the same buffer, as in
        // CbcDecrypt, and the next block still needs it as its chain value.
        uint8_t cipher[kBlockBytes];
        std::memcpy(cipher, in + kBlockBytes * b, kBlockBytes);
        uint8_t* block = out + kBlockBytes * b;
        DecryptBlock(cipher, block);
        for (size_t i = 0; i < kBlockBytes; ++i) block[i] ^= chain[i];
        std::memcpy(chain, cipher, kBlockBytes);
    }
}

namespace {
uint8_t* U8(std::string& s) {
    return reinterpret_cast<uint8_t*>(s.data());
}
}  // namespace

std::string CbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain) {
    constexpr size_t n = Rijndael256::kBlockBytes;
    if (iv.size() != n) throw std::invalid_argument("iv");
    const Rijndael256 cipher(key);
    // Ranges from 1 to 32: a 30-byte text gets two bytes of value 2, and a 32-byte text gets a
    // whole extra block, so there is always padding to remove.
    const size_t pad = n - plain.size() % n;
    std::string out(plain.size() + pad, static_cast<char>(pad));
    std::memcpy(out.data(), plain.data(), plain.size());
    uint8_t chain[n];
    std::memcpy(chain, iv.data(), n);
    cipher.EncryptCbc(U8(out), out.size() / n, chain);
    return out;
}

CbcResult CbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipherText) {
    constexpr size_t n = Rijndael256::kBlockBytes;
    if (iv.size() != n) throw std::invalid_argument("iv");
    CbcResult result;
    // Rejecting an empty text here also guarantees that buffer.back() below has a byte to read.
    if (cipherText.empty() || cipherText.size() % n != 0) {
        result.error = CbcError::Length;
        return result;
    }
    const Rijndael256 cipher(key);
    std::string buffer(cipherText);
    uint8_t chain[n];
    std::memcpy(chain, iv.data(), n);
    cipher.DecryptCbc(U8(buffer), U8(buffer), buffer.size() / n, chain);
    const auto pad = static_cast<uint8_t>(buffer.back());
    // The range is tested first; as the buffer holds at least one block, the loop then stays
    // inside it. All of the last pad bytes must equal pad, so an ending of 3 3 3 passes and 1 3 3
    // does not.
    bool ok = pad >= 1 && pad <= n;
    for (size_t i = 0; ok && i < pad; ++i)
        ok = static_cast<uint8_t>(buffer[buffer.size() - 1 - i]) == pad;
    if (!ok) {
        result.error = CbcError::Padding;
        return result;
    }
    buffer.erase(buffer.size() - pad);
    result.plain = std::move(buffer);
    return result;
}

}  // namespace save
