/*
 * Turns skin descriptions in JSON text into SkinAsset values, or builds one skin in code when that
 * fails. LoadSkinAssets reads the file, ParseSkinAssets checks the document and hands each entry
 * to ReadSkin, whose Reader copies the optional members over the defaults already in the struct.
 * Errors travel back as false or nullopt plus a message in one shared string, and LoadSkinAssets
 * logs it. Loading is all or nothing: one bad skin rejects the whole list, so a caller never gets
 * part of a file.
 */
#include "game/merge/SkinAsset.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace {

using Json = nlohmann::json;

// Gives -1 for a character that is not a hex digit, which ParseColor tests before it combines two
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts a hex string or a list of 3 or 4 numbers from 0 to 1. Alpha starts at 1, so a colour
// without it is opaque.
std::optional<engine::Color> ParseColor(const Json& value) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        // The length check also guards the loop below: with 7 or 9 characters the digits after '#'
        // come in pairs, so s[i + 1] stays inside the string.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        float channels[4] = {0, 0, 0, 1};
        for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "F2" gives 15 * 16 + 2 = 242, and 242 / 255 is about 0.949.
            channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return engine::Color{channels[0], channels[1], channels[2], channels[3]};
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        float channels[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return std::nullopt;
            const float v = value[i].get<float>();
            // Integers pass is_number too, so [255, 0, 0] gets this far and is refused here for
            // being above 1.
            if (!std::isfinite(v) || v < 0 || v > 1) return std::nullopt;
            channels[i] = v;
        }
        return engine::Color{channels[0], channels[1], channels[2], channels[3]};
    }
    return std::nullopt;
}

// The match is exact and case-sensitive: "cube" gives nullopt, which ReadSkin reports as an
// unknown shape.
std::optional<engine::PrimitiveShape> ParseShape(const std::string& name) {
    static const std::pair<const char*, engine::PrimitiveShape> shapes[] = {
        {"Cube", engine::PrimitiveShape::Cube},
        {"RoundedCube", engine::PrimitiveShape::RoundedCube},
        {"Cylinder", engine::PrimitiveShape::Cylinder},
        {"Sphere", engine::PrimitiveShape::Sphere},
    };
    for (const auto& [n, shape] : shapes)
        if (name == n) return shape;
    return std::nullopt;
}

// Reads optional members of one JSON object; the first problem is kept in `error`.
struct Reader {
    const Json& j;
    std::string& error;

    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }
    // An absent key counts as success and leaves `out` as it was, which is how the defaults of
    // SkinAsset survive. A key that is present but null is a failure.
    bool Color(const char* key, engine::Color& out) {
        if (!j.contains(key)) return true;
        const auto c = ParseColor(j[key]);
        if (!c) return Fail(std::string("\"") + key + "\" is not a colour");
        out = *c;
        return true;
    }
    bool Text(const char* key, std::string& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_string()) return Fail(std::string("\"") + key + "\" is not a text");
        out = j[key].get<std::string>();
        return true;
    }
    bool Texts(const char* key, std::vector<std::string>& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_array()) return Fail(std::string("\"") + key + "\" is not a list");
        for (const auto& e : j[key]) {
            if (!e.is_string())
                return Fail(std::string("\"") + key + "\" holds an entry that is not a text");
            out.push_back(e.get<std::string>());
        }
        return true;
    }
};

bool ReadSkin(const Json& j, SkinAsset& skin, std::string& error) {
    if (!j.is_object()) return error = "a skin is not an object", false;
    Reader r{j, error};
    // Read first because the messages below name the skin by its label.
    if (!r.Text("label", skin.label)) return false;
    if (!j.contains("colors") || !j["colors"].is_array() || j["colors"].empty())
        return r.Fail("skin \"" + skin.label + "\" has no \"colors\" list");
    for (const auto& c : j["colors"]) {
        const auto parsed = ParseColor(c);
        if (!parsed) return r.Fail("skin \"" + skin.label + "\" has a colour that cannot be read");
        skin.colors.push_back(*parsed);
    }
    std::string shape;
    if (!r.Text("blockShape", shape)) return false;
    if (!shape.empty()) {
        const auto parsed = ParseShape(shape);
        if (!parsed) return r.Fail("unknown block shape \"" + shape + "\"");
        skin.blockShape = *parsed;
    }
    // The || chain stops at the first failure, so `error` names the first bad key.
    if (!r.Color("emptyBlockColor", skin.emptyBlockColor) ||
        !r.Color("damageColor", skin.damageColor) || !r.Color("labelColor", skin.labelColor) ||
        !r.Color("altLabelColor", skin.altLabelColor) || !r.Color("boardColor", skin.boardColor) ||
        !r.Color("wallColor", skin.wallColor) || !r.Color("dynamiteColor", skin.dynamiteColor) ||
        !r.Color("uniqueBlockColor", skin.uniqueBlockColor))
        return false;
    if (!j.contains("sounds")) return true;
    if (!j["sounds"].is_object()) return r.Fail("\"sounds\" is not an object");
    Reader sounds{j["sounds"], error};
    return sounds.Texts("destroy", skin.destroySounds) &&
           sounds.Texts("impact", skin.impactSounds) &&
           sounds.Texts("bombExplosion", skin.bombExplosionSounds) &&
           sounds.Text("push", skin.pushSound) &&
           sounds.Text("setBlockOnField", skin.setBlockOnFieldSound);
}

}  // namespace

std::optional<std::vector<SkinAsset>> ParseSkinAssets(std::string_view json, std::string& error) {
    // With exceptions off, a syntax error yields a discarded value instead of a throw.
    const Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded()) return error = "it is not valid JSON", std::nullopt;
    if (!doc.is_object() || !doc.contains("skins") || !doc["skins"].is_array() ||
        doc["skins"].empty())
        return error = "it has no \"skins\" list", std::nullopt;
    std::vector<SkinAsset> skins;
    for (const auto& j : doc["skins"]) {
        SkinAsset skin;
        if (!ReadSkin(j, skin, error)) return std::nullopt;
        skins.push_back(std::move(skin));
    }
    return skins;
}

std::vector<SkinAsset> LoadSkinAssets(const std::filesystem::path& file) {
    std::string error;
    // A failed read and a failed parse both fall through to the log line, which prints whatever
    // `error` holds.
    if (const auto text = engine::ReadTextFile(file, error))
        if (auto skins = ParseSkinAssets(*text, error)) return std::move(*skins);
    engine::Log::Error("Skins: " + file.string() + " cannot be used (" + error +
                       "); the built-in skin is used");
    return DefaultSkinAssets();
}

std::vector<SkinAsset> DefaultSkinAssets() {
    SkinAsset skin;
    skin.label = "Built-in";
    const char* colors[] = {"#F2C14E", "#F78154", "#E4572E", "#B33F62", "#7A306C",
                            "#3E5C76", "#2E86AB", "#1B998B", "#43AA8B", "#90BE6D",
                            "#F9C74F", "#F8961E", "#F94144", "#FFD700"};
    // Each literal is a well-formed #RRGGBB, so the result is dereferenced unchecked; a mistyped
    // entry added here would dereference an empty optional.
    for (const char* c : colors) skin.colors.push_back(*ParseColor(Json(c)));
    skin.destroySounds = {"merge_pop"};
    skin.impactSounds = {"block_land"};
    skin.bombExplosionSounds = {"dynamite_explosion"};
    skin.pushSound = "block_launch";
    skin.setBlockOnFieldSound = "block_land";
    return {skin};
}
