#pragma once
#include <cstdint>

namespace engine {

// The engine's random source: one seedable generator (xoshiro128**), so a headless run
// with a given seed replays exactly. Draws are our own, identical on every platform.
class Random {
public:
    static void InitState(uint64_t seed);
    // Integer in [min, maxExclusive); min when maxExclusive <= min.
    static int Range(int min, int maxExclusive);
    // Float in [min, max], both ends included.
    static float Range(float min, float max);
    // Float in [0, 1].
    static float Value();
    static uint32_t NextUInt();
    // Bounded draw in [0, n) without modulo bias; 0 when n == 0.
    static uint32_t Below(uint32_t n);
};

// A generator instance with the same draws, for code that wants its own stream.
class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0x5EED);
    void Seed(uint64_t seed);
    uint32_t NextUInt();
    uint32_t Below(uint32_t n);
    int Range(int min, int maxExclusive);
    float Range(float min, float max);
    float Value();

private:
    uint32_t _s[4];
};

}  // namespace engine
