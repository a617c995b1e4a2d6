#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

// One skin as the data file describes it: colours, the block's shape and the names of its
// sounds in the sound bank. The templates are built from it in code.
struct SkinAsset {
    std::string label;
    engine::PrimitiveShape blockShape = engine::PrimitiveShape::RoundedCube;
    std::vector<engine::Color> colors;  // per value index
    engine::Color emptyBlockColor{0.62f, 0.64f, 0.67f, 1};
    engine::Color damageColor{1, 1, 1, 1};  // merging blocks fade to it
    engine::Color labelColor{1, 1, 1, 1};   // the numbers' colour where it reads well
    // The numbers' colour on faces the first one does not stand out from.
    engine::Color altLabelColor{0.17f, 0.18f, 0.26f, 1};
    engine::Color boardColor{0.9f, 0.88f, 0.84f, 1};
    engine::Color wallColor{0.75f, 0.72f, 0.68f, 1};
    engine::Color dynamiteColor{0.85f, 0.2f, 0.15f, 1};
    engine::Color uniqueBlockColor{0.98f, 0.98f, 1.0f, 1};
    std::vector<std::string> destroySounds;
    std::vector<std::string> impactSounds;
    std::vector<std::string> bombExplosionSounds;
    std::string pushSound;
    std::string setBlockOnFieldSound;
};

// The skins of a JSON document {"skins": [...]} (see assets/merge/skins.json); nullopt with
// `error` set when it cannot be used. Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b, a].
std::optional<std::vector<SkinAsset>> ParseSkinAssets(std::string_view json, std::string& error);
// The file's skins; a missing or damaged file gives one log line and the built-in skin.
std::vector<SkinAsset> LoadSkinAssets(const std::filesystem::path& file);
std::vector<SkinAsset> DefaultSkinAssets();
