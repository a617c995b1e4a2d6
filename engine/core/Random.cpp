/*
 * Turns a 64-bit seed into 128 bits of state and draws integers and floats from it. NextUInt is
 * the one step that advances the state; Below maps its output to a bounded integer, and the
 * integer Range and Value build on Below. Below may reject draws, so one bounded draw can advance
 * the state more than once. The Random functions forward to one shared RandomStream, so their
 * callers affect one another's sequence.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must be 1 to 31: a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

RandomStream& Global() {
    static RandomStream stream(0x5EED);
    return stream;
}
}  // namespace

RandomStream::RandomStream(uint64_t seed) {
    Seed(seed);
}

void RandomStream::Seed(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix(x), b = SplitMix(x);
    _s[0] = static_cast<uint32_t>(a);
    _s[1] = static_cast<uint32_t>(a >> 32);
    _s[2] = static_cast<uint32_t>(b);
    _s[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would only ever produce zeros.
    if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s[0] = 1;
}

uint32_t RandomStream::NextUInt() {
    const uint32_t result = Rotl(_s[1] * 5, 7) * 9;
    const uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 11);
    return result;
}

uint32_t RandomStream::Below(uint32_t n) {
    if (n == 0) return 0;
    // Lemire's multiply-shift with rejection.
    uint64_t m = uint64_t(NextUInt()) * n;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < n) {
        // This is 2^32 mod n. For n = 3 it is 1, so only a draw of 0 is repeated and the other
        // 2^32 - 1 split evenly into three.
        const uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = uint64_t(NextUInt()) * n;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int RandomStream::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first because the difference can overflow int: INT_MIN to INT_MAX spans 2^32 - 1,
    // which still fits.
    const uint32_t span = static_cast<uint32_t>(int64_t(maxExclusive) - min);
    return static_cast<int>(int64_t(min) + Below(span));
}

float RandomStream::Value() {
    // 24 random bits over [0, 2^24], so both 0 and 1 can come out.
    return static_cast<float>(Below((1u << 24) + 1)) / float(1u << 24);
}

float RandomStream::Range(float min, float max) {
    return min + (max - min) * Value();
}

void Random::InitState(uint64_t seed) {
    Global().Seed(seed);
}
int Random::Range(int min, int maxExclusive) {
    return Global().Range(min, maxExclusive);
}
float Random::Range(float min, float max) {
    return Global().Range(min, max);
}
float Random::Value() {
    return Global().Value();
}
uint32_t Random::NextUInt() {
    return Global().NextUInt();
}
uint32_t Random::Below(uint32_t n) {
    return Global().Below(n);
}

}  // namespace engine
