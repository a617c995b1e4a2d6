/*
 * Turns JSON text into start layouts, with a built-in layout to fall back on. LoadStartLayouts
 * reads the file and passes its text to ParseStartLayouts; when either step fails,
 * DefaultStartLayouts answers instead, so its caller gets at least one layout that holds blocks. A
 * mistake in the structure rejects the whole document, while a well-formed block with an unusable
 * index or position is dropped alone.
 */
#include "game/merge/StartBlockPlacementTemplate.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "game/merge/Skin.h"

namespace {

using Json = nlohmann::json;

// Checks the shape only: exactly three numbers. Whether they are finite is left to the caller,
// which then drops one block instead of refusing the document.
std::optional<engine::Vec3> ParsePosition(const Json& j) {
    if (!j.is_array() || j.size() != 3) return std::nullopt;
    float v[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return std::nullopt;
        v[i] = j[i].get<float>();
    }
    return engine::Vec3(v[0], v[1], v[2]);
}

}  // namespace

std::optional<std::vector<StartBlockPlacementTemplate>> ParseStartLayouts(
    std::string_view json, std::string& error, std::vector<std::string>* skipped) {
    // The false turns exceptions off, so bad text comes back as a discarded value.
    const Json doc = Json::parse(json, nullptr, false);
    // The comma operator sets `error` first and then yields the nullopt that is returned.
    if (doc.is_discarded()) return error = "it is not valid JSON", std::nullopt;
    if (!doc.is_object() || !doc.contains("layouts") || !doc["layouts"].is_array())
        return error = "it has no \"layouts\" list", std::nullopt;
    std::vector<StartBlockPlacementTemplate> layouts;
    for (const auto& l : doc["layouts"]) {
        if (!l.is_object() || !l.contains("blocks") || !l["blocks"].is_array())
            return error = "a layout has no \"blocks\" list", std::nullopt;
        const std::string name = l.value("name", std::string());
        std::vector<BlockPositionIndex> blocks;
        for (const auto& b : l["blocks"]) {
            // A number written as 3.0 is stored as floating point and refused here; 3 passes.
            if (!b.is_object() || !b.contains("index") || !b["index"].is_number_integer())
                return error = "a block of layout \"" + name + "\" has no whole \"index\"",
                       std::nullopt;
            // A missing position becomes a JSON null, which ParsePosition refuses, so missing and
            // malformed positions share one error.
            const auto position = ParsePosition(b.value("position", Json()));
            if (!position)
                return error = "a block of layout \"" + name + "\" has no [x, y, z] position",
                       std::nullopt;
            // Read as 64 bits and compared with the table before it is narrowed: 4294967296 cast
            // straight to a 32-bit int would become 0 and pass as a valid index.
            const int64_t index = b["index"].get<int64_t>();
            const bool finite = std::isfinite(position->x) && std::isfinite(position->y) &&
                                std::isfinite(position->z);
            if (index < 0 || index >= kNumbersCount || !finite) {
                if (skipped) skipped->push_back(name + ": index " + engine::FormatInt(index));
                continue;
            }
            blocks.push_back({*position, static_cast<int>(index)});
        }
        // A layout that lost all its blocks is left out, and the document fails below if no other
        // remains.
        if (!blocks.empty()) layouts.emplace_back(std::move(blocks), name);
    }
    if (layouts.empty()) return error = "it holds no usable layout", std::nullopt;
    return layouts;
}

std::vector<StartBlockPlacementTemplate> LoadStartLayouts(const std::filesystem::path& file) {
    std::string error;
    std::vector<std::string> skipped;
    // Reading and parsing share `error`, so the log line at the end can name the cause from either
    // step.
    if (const auto text = engine::ReadTextFile(file, error))
        if (auto layouts = ParseStartLayouts(*text, error, &skipped)) {
            for (const auto& s : skipped)
                engine::Log::Warning("Start layouts: " + file.string() +
                                     ": dropped a block outside the table (" + s + ")");
            // `layouts` is an optional, so without the move its vector would be copied.
            return std::move(*layouts);
        }
    engine::Log::Error("Start layouts: " + file.string() + " cannot be used (" + error +
                       "); the built-in layouts are used");
    return DefaultStartLayouts();
}

std::vector<StartBlockPlacementTemplate> DefaultStartLayouts() {
    // Four columns 1.1 apart and rows 1.2 apart leave a small gap between neighbours, and
    // neighbours never share a value, so nothing merges before the first shot.
    const float columns[] = {-1.65f, -0.55f, 0.55f, 1.65f};
    const int rows[][4] = {{1, 0, 2, 1}, {0, 2, 1, 3}};
    std::vector<BlockPositionIndex> blocks;
    // Row 0 rests at z 11.6 and row 1 at 10.4, each filled from the lowest x up, which gives eight
    // blocks in drop order.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            blocks.push_back({engine::Vec3(columns[c], 0.5f, 11.6f - 1.2f * float(r)), rows[r][c]});
    return {StartBlockPlacementTemplate(std::move(blocks), "Built-in")};
}
