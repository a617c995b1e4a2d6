#pragma once
#include <span>
#include <string>
#include <string_view>

// Every record identifier the game stores, with the encrypt flag its owner uses.
namespace SaveIds {

inline constexpr std::string_view GameDataZentak = "GameData@Zentak";
inline constexpr bool GameDataZentakEncrypt = true;
inline constexpr std::string_view ZentakBlocksData = "GameData@Zentak_BlocksData";
inline constexpr bool ZentakBlocksDataEncrypt = false;
inline constexpr std::string_view ZentakSentHighscores = "GameData@Zentak_SentHighscores";
inline constexpr bool ZentakSentHighscoresEncrypt = false;
inline constexpr std::string_view GameDataBricksBreaker = "GameData@BricksBreaker";
inline constexpr bool GameDataBricksBreakerEncrypt = true;
inline constexpr std::string_view BricksBreakerItemData = "GameData@BricksBreaker_ItemData";
inline constexpr bool BricksBreakerItemDataEncrypt = false;
inline constexpr std::string_view AnalyticsData = "AnalyticsData@";
inline constexpr bool AnalyticsDataEncrypt = true;
inline constexpr std::string_view ProgressData = "ProgressData@";  // old format, read once
inline constexpr bool ProgressDataEncrypt = true;

// Per-block records: prefix + block id, all unencrypted.
inline constexpr std::string_view PositionPrefix = "position_";
inline constexpr std::string_view RotationPrefix = "rotation_";
inline constexpr std::string_view IndexPrefix = "index_";
inline constexpr std::string_view IsEmptyPrefix = "isEmpty_";
inline constexpr bool PerBlockEncrypt = false;
std::string Position(std::string_view blockId);
std::string Rotation(std::string_view blockId);
std::string Index(std::string_view blockId);
std::string IsEmpty(std::string_view blockId);

// What is stored under an identifier.
enum class Kind {
    ZentakProgress,         // GameDataZentak
    BlockSet,               // set of BlockData
    IntegerSet,             // set of int
    BricksBreakerProgress,  // GameDataBricksBreaker
    ItemSet,                // set of ItemData
    Analytics,              // AnalyticsData
    OldProgress,            // ProgressData
    Vector3,
    Quaternion,
    Int,
    Flag,
};

struct Entry {
    std::string_view id;  // the whole identifier, or the prefix when isPrefix
    bool isPrefix;
    bool encrypt;
    Kind kind;
};

std::span<const Entry> All();
// The entry an identifier belongs to (exact match, or a per-block prefix followed by a
// non-empty block id); nullptr for identifiers the game does not use.
const Entry* Find(std::string_view identifier);
std::string_view KindName(Kind kind);

}  // namespace SaveIds
