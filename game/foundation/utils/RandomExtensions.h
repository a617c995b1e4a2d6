#pragma once
#include <concepts>
#include <cstdint>
#include <iterator>
#include <limits>
#include <ranges>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

// A source of bounded draws: Below(n) is uniform in [0, n) (the engine's streams are).
template <class G>
concept BoundedRandomSource = requires(G& g, uint32_t n) {
    { g.Below(n) } -> std::convertible_to<uint32_t>;
};

// In-place shuffles. The shared generator is made on first use, seeded from the engine's
// random source, so a run started with a given seed shuffles the same way every time.
class RandomExtensions {
public:
    RandomExtensions() = delete;

    template <std::ranges::random_access_range R>
    static void Shuffle(R&& array) {
        Shuffle(rng(), array);
    }

    // Descending Fisher–Yates: for n from the length down to 2, draw k in [0, n) and swap
    // the elements at n - 1 and k.
    template <BoundedRandomSource G, std::ranges::random_access_range R>
    static void Shuffle(G& generator, R&& array) {
        const auto length = std::ranges::size(array);
        if (length > std::numeric_limits<uint32_t>::max()) {
            engine::Log::Error("shuffle: array too long, left as it is");
            return;
        }
        auto first = std::ranges::begin(array);
        for (auto n = static_cast<uint32_t>(length); n >= 2; --n) {
            const auto k = static_cast<uint32_t>(generator.Below(n));
            using std::ranges::iter_swap;
            iter_swap(first + (n - 1), first + k);
        }
    }

    // The shared generator; never reseeded.
    static engine::RandomStream& rng();
};
