/*
 * Translates item types to and from names and numbers through one table indexed by the enum value.
 */
#include "game/foundation/save/ItemType.h"

namespace {
// Must keep the order of the enum, since positions are cast to ItemType.
constexpr std::string_view kNames[] = {"Cube", "Triangle", "Cylinder", "PickupableBall", "Bomb"};
constexpr long long kCount = sizeof kNames / sizeof kNames[0];
}  // namespace

std::string_view ItemTypeName(ItemType type) {
    const auto i = static_cast<long long>(type);
    // "Unknown" is not in the table, so ItemTypeFromName does not read it back.
    return i >= 0 && i < kCount ? kNames[i] : std::string_view("Unknown");
}

std::optional<ItemType> ItemTypeFromName(std::string_view name) {
    for (long long i = 0; i < kCount; ++i)
        if (kNames[i] == name) return static_cast<ItemType>(i);
    return std::nullopt;
}

std::optional<ItemType> ItemTypeFromNumber(long long number) {
    if (number < 0 || number >= kCount) return std::nullopt;
    return static_cast<ItemType>(number);
}
