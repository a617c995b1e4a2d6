#pragma once
#include <optional>
#include <string_view>

// Kind of a bricks-breaker item; stored by name.
enum class ItemType { Cube, Triangle, Cylinder, PickupableBall, Bomb };

std::string_view ItemTypeName(ItemType type);
// The member of that exact name; nullopt for any other text.
std::optional<ItemType> ItemTypeFromName(std::string_view name);
// The member with that number (0..4); nullopt otherwise.
std::optional<ItemType> ItemTypeFromNumber(long long number);
