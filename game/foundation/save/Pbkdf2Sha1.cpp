#include "game/foundation/save/Pbkdf2Sha1.h"

// The low-level SHA-1 calls are marked deprecated in OpenSSL 3 in favour of the provider
// interface; they remain supported and are the only way to run the bare compression.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZENTAK_SHA1_INSTRUCTIONS 1
#endif

namespace save {
namespace {
constexpr int kIterations = 1000;
constexpr size_t kKeyBytes = 32;
constexpr size_t kBlock = 64;
constexpr int kLanes = 2;  // 32 key bytes take two 20-byte PBKDF2 blocks
// Every iteration hashes one 20-byte digest behind a 64-byte key block: one compression
// of the digest, the end marker and the bit length 8 * (64 + 20).
constexpr uint32_t kEndMarker = 0x80000000u;
constexpr uint32_t kBitLength = 8 * (kBlock + 20);

using Words = uint32_t[5];  // a SHA-1 state or digest, h0..h4

const unsigned char* U8(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

void PutBigEndian(uint32_t w, unsigned char* out) {
    out[0] = static_cast<unsigned char>(w >> 24);
    out[1] = static_cast<unsigned char>(w >> 16);
    out[2] = static_cast<unsigned char>(w >> 8);
    out[3] = static_cast<unsigned char>(w);
}
uint32_t GetBigEndian(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
void CopyState(const SHA_CTX& c, Words out) {
    out[0] = c.h0;
    out[1] = c.h1;
    out[2] = c.h2;
    out[3] = c.h3;
    out[4] = c.h4;
}

// The HMAC key states (key block XOR ipad / opad, already compressed) and each lane's
// first U and running XOR; iterations 2..1000 only touch `u` and `t`.
struct Derivation {
    SHA_CTX inner{}, outer{};
    Words innerState{}, outerState{};
    Words u[kLanes]{}, t[kLanes]{};
};

Derivation Prepare(std::string_view passphrase, std::string_view salt) {
    Derivation d;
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
    SHA1_Init(&d.inner);
    SHA1_Update(&d.inner, ipad, kBlock);
    SHA1_Init(&d.outer);
    SHA1_Update(&d.outer, opad, kBlock);
    CopyState(d.inner, d.innerState);
    CopyState(d.outer, d.outerState);
    for (int lane = 0; lane < kLanes; ++lane) {
        const uint32_t index = static_cast<uint32_t>(lane + 1);
        unsigned char be[4], digest[SHA_DIGEST_LENGTH];
        PutBigEndian(index, be);
        SHA_CTX c = d.inner;
        SHA1_Update(&c, U8(salt), salt.size());
        SHA1_Update(&c, be, sizeof be);
        SHA1_Final(digest, &c);
        c = d.outer;
        SHA1_Update(&c, digest, sizeof digest);
        SHA1_Final(digest, &c);
        for (int w = 0; w < 5; ++w) d.u[lane][w] = d.t[lane][w] = GetBigEndian(digest + 4 * w);
    }
    return d;
}

std::string KeyOf(const Derivation& d) {
    unsigned char bytes[kLanes * SHA_DIGEST_LENGTH];
    for (int lane = 0; lane < kLanes; ++lane)
        for (int w = 0; w < 5; ++w) PutBigEndian(d.t[lane][w], bytes + 20 * lane + 4 * w);
    return std::string(reinterpret_cast<const char*>(bytes), kKeyBytes);
}

// One compression of `digest` behind the state `from`, through the library.
void HashDigest(const SHA_CTX& from, const Words digest, Words out) {
    unsigned char block[kBlock] = {};
    for (int w = 0; w < 5; ++w) PutBigEndian(digest[w], block + 4 * w);
    PutBigEndian(kEndMarker, block + 20);
    PutBigEndian(kBitLength, block + 60);
    SHA_CTX c = from;
    SHA1_Transform(&c, block);
    CopyState(c, out);
}

void IterateWithLibrary(Derivation& d) {
    for (int i = 1; i < kIterations; ++i) {
        for (int lane = 0; lane < kLanes; ++lane) {
            Words innerDigest;
            HashDigest(d.inner, d.u[lane], innerDigest);
            HashDigest(d.outer, innerDigest, d.u[lane]);
            for (int w = 0; w < 5; ++w) d.t[lane][w] ^= d.u[lane][w];
        }
    }
}

#ifdef ZENTAK_SHA1_INSTRUCTIONS
#define ZENTAK_SHA_TARGET __attribute__((target("sha,sse4.1")))

// A state in the instructions' layout: h0..h3 with h0 in the top lane, h4 in the top lane
// of its own register (the lanes below stay zero).
struct Lane {
    __m128i abcd;
    __m128i e;
};

// Four rounds: group G of the twenty, on message words 4G..4G+3 in m[G % 4]. The next
// group's E comes from this group's starting state, so the two E registers alternate.
template <int G>
ZENTAK_SHA_TARGET inline void Rounds(__m128i& abcd, __m128i& e0, __m128i& e1, __m128i (&m)[4]) {
    if constexpr (G >= 4)
        m[G % 4] = _mm_sha1msg2_epu32(
            _mm_xor_si128(_mm_sha1msg1_epu32(m[G % 4], m[(G + 1) % 4]), m[(G + 2) % 4]),
            m[(G + 3) % 4]);
    __m128i& e = G % 2 ? e1 : e0;
    __m128i& saved = G % 2 ? e0 : e1;
    e = G == 0 ? _mm_add_epi32(e, m[0]) : _mm_sha1nexte_epu32(e, m[G % 4]);
    saved = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e, G / 5);
}

template <int... G>
ZENTAK_SHA_TARGET inline void AllRounds(__m128i& abcd, __m128i& e0, __m128i& e1, __m128i (&m)[4],
                                        std::integer_sequence<int, G...>) {
    (Rounds<G>(abcd, e0, e1, m), ...);
}

// One compression of a 20-byte digest (in the same layout) behind the state `from`.
ZENTAK_SHA_TARGET inline Lane HashDigest(const Lane& from, const Lane& digest) {
    __m128i m[4] = {digest.abcd, _mm_or_si128(digest.e, _mm_set_epi32(0, int(kEndMarker), 0, 0)),
                    _mm_setzero_si128(), _mm_set_epi32(0, 0, 0, int(kBitLength))};
    __m128i abcd = from.abcd, e0 = from.e, e1 = _mm_setzero_si128();
    AllRounds(abcd, e0, e1, m, std::make_integer_sequence<int, 20>{});
    return {_mm_add_epi32(abcd, from.abcd), _mm_sha1nexte_epu32(e0, from.e)};
}

ZENTAK_SHA_TARGET Lane ToLane(const Words h) {
    return {_mm_set_epi32(int(h[0]), int(h[1]), int(h[2]), int(h[3])),
            _mm_set_epi32(int(h[4]), 0, 0, 0)};
}
ZENTAK_SHA_TARGET void FromLane(const Lane& l, Words h) {
    h[0] = uint32_t(_mm_extract_epi32(l.abcd, 3));
    h[1] = uint32_t(_mm_extract_epi32(l.abcd, 2));
    h[2] = uint32_t(_mm_extract_epi32(l.abcd, 1));
    h[3] = uint32_t(_mm_extract_epi32(l.abcd, 0));
    h[4] = uint32_t(_mm_extract_epi32(l.e, 3));
}

// Both lanes in one loop: their chains are independent, so the processor overlaps them.
ZENTAK_SHA_TARGET void IterateWithInstructions(Derivation& d) {
    const Lane inner = ToLane(d.innerState), outer = ToLane(d.outerState);
    Lane u0 = ToLane(d.u[0]), u1 = ToLane(d.u[1]);
    Lane t0 = u0, t1 = u1;
    for (int i = 1; i < kIterations; ++i) {
        u0 = HashDigest(outer, HashDigest(inner, u0));
        u1 = HashDigest(outer, HashDigest(inner, u1));
        t0 = {_mm_xor_si128(t0.abcd, u0.abcd), _mm_xor_si128(t0.e, u0.e)};
        t1 = {_mm_xor_si128(t1.abcd, u1.abcd), _mm_xor_si128(t1.e, u1.e)};
    }
    FromLane(t0, d.t[0]);
    FromLane(t1, d.t[1]);
}
#endif
}  // namespace

bool HasSha1Instructions() {
#ifdef ZENTAK_SHA1_INSTRUCTIONS
    static const bool has = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
    return has;
#else
    return false;
#endif
}

Sha1Engine FastestSha1Engine() {
    return HasSha1Instructions() ? Sha1Engine::Instructions : Sha1Engine::Library;
}

std::string Pbkdf2Sha1Key(std::string_view passphrase, std::string_view salt, Sha1Engine engine) {
    Derivation d = Prepare(passphrase, salt);
#ifdef ZENTAK_SHA1_INSTRUCTIONS
    if (engine == Sha1Engine::Instructions && HasSha1Instructions()) {
        IterateWithInstructions(d);
        return KeyOf(d);
    }
#endif
    IterateWithLibrary(d);
    return KeyOf(d);
}

}  // namespace save
