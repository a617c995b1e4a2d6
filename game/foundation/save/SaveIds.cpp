/*
 * Builds record identifiers and looks up what is stored under them. One constant table drives the
 * lookup: it pairs each identifier or per-block prefix with its encrypt flag and kind, both taken
 * from the header, so a lookup cannot disagree with the constants. The per-block builders glue a
 * prefix to a block id, and Find recognises the result again by that prefix.
 */
#include "game/foundation/save/SaveIds.h"

namespace SaveIds {
namespace {
// With isPrefix false the id must match whole, so "GameData@Zentak" does not also claim
// "GameData@Zentak_BlocksData". No prefix here starts another one, so the order of the rows does
// not affect Find.
constexpr Entry kEntries[] = {
    {GameDataZentak, false, GameDataZentakEncrypt, Kind::ZentakProgress},
    {ZentakBlocksData, false, ZentakBlocksDataEncrypt, Kind::BlockSet},
    {ZentakSentHighscores, false, ZentakSentHighscoresEncrypt, Kind::IntegerSet},
    {GameDataBricksBreaker, false, GameDataBricksBreakerEncrypt, Kind::BricksBreakerProgress},
    {BricksBreakerItemData, false, BricksBreakerItemDataEncrypt, Kind::ItemSet},
    {AnalyticsData, false, AnalyticsDataEncrypt, Kind::Analytics},
    {ProgressData, false, ProgressDataEncrypt, Kind::OldProgress},
    {PositionPrefix, true, PerBlockEncrypt, Kind::Vector3},
    {RotationPrefix, true, PerBlockEncrypt, Kind::Quaternion},
    {IndexPrefix, true, PerBlockEncrypt, Kind::Int},
    {IsEmptyPrefix, true, PerBlockEncrypt, Kind::Flag},
};

// An empty block id gives the bare prefix, which Find does not recognise.
std::string Join(std::string_view prefix, std::string_view blockId) {
    std::string id(prefix);
    id += blockId;
    return id;
}
}  // namespace

std::string Position(std::string_view blockId) {
    return Join(PositionPrefix, blockId);
}
std::string Rotation(std::string_view blockId) {
    return Join(RotationPrefix, blockId);
}
std::string Index(std::string_view blockId) {
    return Join(IndexPrefix, blockId);
}
std::string IsEmpty(std::string_view blockId) {
    return Join(IsEmptyPrefix, blockId);
}

std::span<const Entry> All() {
    return kEntries;
}

// "position_7" is longer than "position_" and starts with it, so it finds the Vector3 row;
// "position_" alone gives nullptr. The pointer refers to the constant table and stays valid for
// the whole run.
const Entry* Find(std::string_view identifier) {
    for (const Entry& e : kEntries) {
        if (e.isPrefix ? identifier.size() > e.id.size() && identifier.starts_with(e.id)
                       : identifier == e.id)
            return &e;
    }
    return nullptr;
}

std::string_view KindName(Kind kind) {
    switch (kind) {
        case Kind::ZentakProgress:
            return "GameDataZentak";
        case Kind::BlockSet:
            return "set of BlockData";
        case Kind::IntegerSet:
            return "set of int";
        case Kind::BricksBreakerProgress:
            return "GameDataBricksBreaker";
        case Kind::ItemSet:
            return "set of ItemData";
        case Kind::Analytics:
            return "AnalyticsData";
        case Kind::OldProgress:
            return "ProgressData";
        case Kind::Vector3:
            return "vector";
        case Kind::Quaternion:
            return "rotation";
        case Kind::Int:
            return "int";
        case Kind::Flag:
            return "flag";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new Kind lacks a name.
    return "?";
}

}  // namespace SaveIds
