/*
 * Builds the shared shuffle generator once, seeding it from two draws of the engine's source.
 */
#include "game/foundation/utils/RandomExtensions.h"

engine::RandomStream& RandomExtensions::rng() {
    static engine::RandomStream stream([] {
        const uint64_t high = engine::Random::NextUInt();
        return (high << 32) | engine::Random::NextUInt();
    }());
    return stream;
}
