#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/merge/Mover.h"
#include "game/merge/SkinAsset.h"
#include "game/merge/ZoneChecker.h"

class Skin;

// How the board's items are built: body, shape, motion and zone lines.
struct ItemTemplateSettings {
    float mass = 2.0f;               // kg
    engine::Vec3 halfExtents{0.5f};  // units, the block's box
    float friction = 0.6f;
    // 1/s. The solver gives a block that slides with its tilt frozen a spin about Y; this
    // lets it come to rest within a few seconds instead of creeping on.
    float angularDrag = 1.0f;
    Mover::Settings mover;
    ZoneChecker::Settings zones;
};

// The skins of the data file with their templates: every skin gets its own block,
// dynamite, wildcard and explosion template; a block carries one look per skin so it can
// follow skin changes. Sounds are taken from the current world's sound bank by name
// (none without audio).
std::vector<std::shared_ptr<const Skin>> MakeSkins(const std::vector<SkinAsset>& assets,
                                                   const ItemTemplateSettings& settings = {});
