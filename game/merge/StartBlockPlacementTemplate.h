#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

// One block of a start layout: where it rests (world units) and its value index.
struct BlockPositionIndex {
    engine::Vec3 Position{0, 0, 0};
    int Index = 0;
};

// A start layout of a new game (a settings asset): blocks in the order they drop in.
class StartBlockPlacementTemplate {
public:
    StartBlockPlacementTemplate() = default;
    explicit StartBlockPlacementTemplate(std::vector<BlockPositionIndex> blocksData,
                                         std::string name = {})
        : _blocksData(std::move(blocksData)), _name(std::move(name)) {}

    const std::vector<BlockPositionIndex>& BlocksData() const { return _blocksData; }
    const std::string& Name() const { return _name; }

private:
    std::vector<BlockPositionIndex> _blocksData;
    std::string _name;
};

// The layouts of a JSON document {"layouts": [{"name": ..., "blocks": [{"position":
// [x, y, z], "index": i}, ...]}, ...]}; nullopt with `error` set when it cannot be used.
// Entries with an index outside the value table or a position that is not finite are
// dropped (each named in `skipped`).
std::optional<std::vector<StartBlockPlacementTemplate>> ParseStartLayouts(
    std::string_view json, std::string& error, std::vector<std::string>* skipped = nullptr);
// The file's layouts; a missing or damaged file gives one log line and the built-in ones.
std::vector<StartBlockPlacementTemplate> LoadStartLayouts(const std::filesystem::path& file);
std::vector<StartBlockPlacementTemplate> DefaultStartLayouts();
