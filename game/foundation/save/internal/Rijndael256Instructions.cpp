/*
 * Encrypts and decrypts runs of 32-byte blocks in CBC mode with the x86 AES instructions. A block
 * is held as two 16-byte halves; each round permutes bytes across the halves, then runs one AES
 * instruction on each. The entry points load the caller's expanded keys and a constant shuffle,
 * carry the chain vector from block to block and write it back, so a long message can be processed
 * in several calls. Callers have to test HasAesInstructions first; builds for other processors
 * throw instead.
 */
#include "game/foundation/save/internal/Rijndael256Instructions.h"

#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZENTAK_AES_INSTRUCTIONS 1
#endif

namespace save::internal {

#ifdef ZENTAK_AES_INSTRUCTIONS
namespace {
constexpr int kRounds = 14;
constexpr int kShift[4] = {0, 1, 3, 4};  // row shifts of an eight-column state

// pshufb masks that build one half of the shuffled state from each half of the state;
// 0x80 leaves a zero, so the two shuffles are simply or-ed together.
struct Shuffle {
    // LoadMasks uses aligned loads, which fault without this alignment; each 16-byte mask then
    // starts at a multiple of 16.
    alignas(16) int8_t mask[2][2][16];  // [output half][source half][byte]
};

// The byte the instruction must find at column c, row r of output half h so that its own
// four-column shift lands the right byte: encryption shifts left, decryption right.
constexpr Shuffle MakeShuffle(bool decrypt) {
    Shuffle s{};
    for (int h = 0; h < 2; ++h)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                const int inHalf = decrypt ? (c + r) % 4 : (c - r + 4) % 4;
                // Encryption with h = 0, c = 0, r = 1: the instruction moves this byte to column
                // (0 - 1 + 4) % 4 = 3, which needs row 1 of column (3 + 1) % 8 = 4. That is column
                // 0 of the high half, so mask[0][1][1] is 1 and mask[0][0][1] is 0x80.
                const int column = (4 * h + inHalf + (decrypt ? 8 - kShift[r] : kShift[r])) % 8;
                for (int from = 0; from < 2; ++from)
                    s.mask[h][from][4 * c + r] =
                        static_cast<int8_t>(column / 4 == from ? 4 * (column % 4) + r : 0x80);
            }
    return s;
}
constexpr Shuffle kEncryptShuffle = MakeShuffle(false);
constexpr Shuffle kDecryptShuffle = MakeShuffle(true);

// Enables the instructions per function, so the file needs no special build flags.
#define ZENTAK_AES_TARGET __attribute__((target("aes,ssse3")))

struct Block {
    __m128i lo, hi;  // columns 0-3 and 4-7
};

struct Masks {
    __m128i toLo[2], toHi[2];  // by source half
};

ZENTAK_AES_TARGET inline Masks LoadMasks(const Shuffle& s) {
    const auto load = [](const int8_t* m) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
    };
    return {{load(s.mask[0][0]), load(s.mask[0][1])}, {load(s.mask[1][0]), load(s.mask[1][1])}};
}

ZENTAK_AES_TARGET inline Block Permute(const Block& b, const Masks& m) {
    return {_mm_or_si128(_mm_shuffle_epi8(b.lo, m.toLo[0]), _mm_shuffle_epi8(b.hi, m.toLo[1])),
            _mm_or_si128(_mm_shuffle_epi8(b.lo, m.toHi[0]), _mm_shuffle_epi8(b.hi, m.toHi[1]))};
}

ZENTAK_AES_TARGET inline Block LoadBlock(const void* p) {
    const auto* q = static_cast<const __m128i*>(p);
    return {_mm_loadu_si128(q), _mm_loadu_si128(q + 1)};
}
ZENTAK_AES_TARGET inline void StoreBlock(void* p, const Block& b) {
    auto* q = static_cast<__m128i*>(p);
    _mm_storeu_si128(q, b.lo);
    _mm_storeu_si128(q + 1, b.hi);
}
ZENTAK_AES_TARGET inline Block Xor(const Block& a, const Block& b) {
    return {_mm_xor_si128(a.lo, b.lo), _mm_xor_si128(a.hi, b.hi)};
}

struct Keys {
    Block round[kRounds + 1];
};
// Reads 15 * 8 = 120 words as raw bytes, so row 0 of a column must be the low byte of its word.
ZENTAK_AES_TARGET inline void LoadKeys(const uint32_t* words, Keys& keys) {
    for (int r = 0; r <= kRounds; ++r) keys.round[r] = LoadBlock(words + 8 * r);
}

ZENTAK_AES_TARGET inline Block Encrypt(Block s, const Keys& k, const Masks& m) {
    s = Xor(s, k.round[0]);
    for (int r = 1; r < kRounds; ++r) {
        s = Permute(s, m);
        s = {_mm_aesenc_si128(s.lo, k.round[r].lo), _mm_aesenc_si128(s.hi, k.round[r].hi)};
    }
    // The last round still shifts rows, so it needs the shuffle too; only the column mixing is
    // left out.
    s = Permute(s, m);
    return {_mm_aesenclast_si128(s.lo, k.round[kRounds].lo),
            _mm_aesenclast_si128(s.hi, k.round[kRounds].hi)};
}

// Several blocks at once: they are independent, so their rounds overlap.
template <int N>
ZENTAK_AES_TARGET inline void Decrypt(Block (&s)[N], const Keys& k, const Masks& m) {
    // aesdec undoes the column mixing before it adds the key, so k must hold the keys in order of
    // use, last encryption key first, with the 13 inner ones already passed through the inverse
    // mixing.
    for (int i = 0; i < N; ++i) s[i] = Xor(s[i], k.round[0]);
    for (int r = 1; r < kRounds; ++r)
        for (int i = 0; i < N; ++i) {
            s[i] = Permute(s[i], m);
            s[i] = {_mm_aesdec_si128(s[i].lo, k.round[r].lo),
                    _mm_aesdec_si128(s[i].hi, k.round[r].hi)};
        }
    for (int i = 0; i < N; ++i) {
        s[i] = Permute(s[i], m);
        s[i] = {_mm_aesdeclast_si128(s[i].lo, k.round[kRounds].lo),
                _mm_aesdeclast_si128(s[i].hi, k.round[kRounds].hi)};
    }
}

template <int N>
ZENTAK_AES_TARGET inline void DecryptRun(const Keys& keys, const Masks& masks, const uint8_t* in,
                                         uint8_t* out, Block& chain) {
    Block cipher[N], plain[N];
    // All N cipher blocks are read before the first write, which allows out to equal in; chain is
    // then taken from the saved copy, not from the overwritten buffer.
    for (int i = 0; i < N; ++i) plain[i] = cipher[i] = LoadBlock(in + 32 * i);
    Decrypt(plain, keys, masks);
    for (int i = 0; i < N; ++i) {
        StoreBlock(out + 32 * i, Xor(plain[i], chain));
        chain = cipher[i];
    }
}
}  // namespace

bool HasAesInstructions() {
    // Both are needed: the rounds use AES, the shuffles SSSE3. Asked once, then remembered.
    static const bool has = __builtin_cpu_supports("aes") && __builtin_cpu_supports("ssse3");
    return has;
}

ZENTAK_AES_TARGET void EncryptCbcWithInstructions(const uint32_t* roundKeys, uint8_t* data,
                                                  size_t blocks, uint8_t* chain) {
    Keys keys;
    LoadKeys(roundKeys, keys);
    const Masks masks = LoadMasks(kEncryptShuffle);
    Block c = LoadBlock(chain);
    // Each block is combined with the previous cipher block before encryption, so blocks cannot
    // overlap here as they do in decryption.
    for (size_t b = 0; b < blocks; ++b) {
        c = Encrypt(Xor(LoadBlock(data + 32 * b), c), keys, masks);
        StoreBlock(data + 32 * b, c);
    }
    StoreBlock(chain, c);
}

ZENTAK_AES_TARGET void DecryptCbcWithInstructions(const uint32_t* inverseKeys, const uint8_t* in,
                                                  uint8_t* out, size_t blocks, uint8_t* chain) {
    Keys keys;
    LoadKeys(inverseKeys, keys);
    const Masks masks = LoadMasks(kDecryptShuffle);
    Block c = LoadBlock(chain);
    constexpr int kRun = 4;
    size_t b = 0;
    // With 10 blocks, two runs of four cover 0 to 7 and the loop below does 8 and 9 singly; c
    // passes from run to run.
    for (; b + kRun <= blocks; b += kRun)
        DecryptRun<kRun>(keys, masks, in + 32 * b, out + 32 * b, c);
    for (; b < blocks; ++b) DecryptRun<1>(keys, masks, in + 32 * b, out + 32 * b, c);
    StoreBlock(chain, c);
}

#else

bool HasAesInstructions() {
    return false;
}
void EncryptCbcWithInstructions(const uint32_t*, uint8_t*, size_t, uint8_t*) {
    throw std::logic_error("no AES instructions on this processor");
}
void DecryptCbcWithInstructions(const uint32_t*, const uint8_t*, uint8_t*, size_t, uint8_t*) {
    throw std::logic_error("no AES instructions on this processor");
}

#endif

}  // namespace save::internal
