/*
 * Pins what the save records look like in storage and checks that they survive a trip through
 * SaveStorage. The plain tests compare default records with their full stored text and look up
 * identifiers in SaveIds. The RecordStorageTest cases save a value or raw JSON under a name, load
 * it back with the same encrypt flag and compare the two, using the Same overloads where a type
 * needs them. When nothing was saved, Load falls back to a default, while TryLoad returns an empty
 * optional.
 */
#include <gtest/gtest.h>

#include "game/foundation/save/AnalyticsData.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/ProgressData.h"
#include "game/foundation/save/SaveIds.h"
#include "tests/game/foundation/save/SaveTestSupport.h"

namespace {
// Floats are compared exactly, so samples used with it must come back unchanged from seven stored
// digits, as 0.9238795f does.
bool Same(const BlockData& a, const BlockData& b) {
    return a.Position() == b.Position() && a.Rotation() == b.Rotation() && a.Index() == b.Index() &&
           a.IsEmpty() == b.IsEmpty() && a.IsOnTheStart() == b.IsOnTheStart();
}
bool Same(const ItemData& a, const ItemData& b) {
    return a.Type() == b.Type() && a.Position() == b.Position() && a.Health() == b.Health();
}
// Calls Same on the elements, and lookup from here finds just the overloads declared above, so a
// new element type needs its overload placed before this one.
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}
bool Same(const ProgressData& a, const ProgressData& b) {
    return save::ToJsonText(a) == save::ToJsonText(b) && Same(a.BlocksData, b.BlocksData);
}
// Fallback for types with operator==. BlockData, ItemData, ProgressData and vectors go to the
// overloads above, which win as non-templates or as the more specialised template.
template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}

// The blocks are built in different ways: one turned, one from the short constructor, and one with
// both flags set.
std::vector<BlockData> SampleBoard() {
    return {BlockData({0.5f, 0.0f, -3.25f}, engine::Quat(0.9238795f, 0.0f, 0.3826834f, 0.0f), 4,
                      false, false),
            BlockData({-1.0f, 0.1f, 2.0f}, 0),
            BlockData({2.0f, 0.0f, 7.5f}, engine::QuatIdentity(), 0, true, true)};
}

// Each member is set to something other than its default, including the flags that default to
// true, so one lost in storage would come back as its default and show. A new member needs such a
// value here for the same reason.
ProgressData SampleProgress() {
    ProgressData p;
    p.Score = 1480;
    p.HighScore = 20512;
    p.MaxCombo = 7;
    p.DynamiteCount = 2;
    p.UniqueBlockCount = 0;
    p.MaxFoundBlockIndex = 9;
    p.DeathCount = 3;
    p.UsedDynamite = 11;
    p.UsedUnique = 4;
    p.IsRated = true;
    p.NextScoreValueForAskRate = 15000;
    p.NextTimeToAskRateUs = 25;
    p.IsTutorialCompleted = false;
    p.BlocksData = SampleBoard();
    p.SentHighscores2 = {1000, 5000, 20512};
    p.IsFirstUseDynamite = false;
    p.IsFirstEmptyBlock = false;
    p.SessionCount = 31;
    p.TotalPlaytime = 42;
    p.RegistrationDay = *DateTimeUtc::FromParts(2023, 11, 5, 8, 0, 1, 42);
    return p;
}
}  // namespace

// The constructor defaults, pinned through the stored text (which also pins member order).
TEST(RecordsTest, DefaultsAndMemberOrder) {
    // The whole text is compared, so a renamed, moved or added member fails here as surely as a
    // changed default. Records that share a member name may differ in its default:
    // NextTimeToAskRateUs is 10 in AnalyticsData and 5 in ProgressData.
    EXPECT_EQ(save::ToJsonText(GameDataZentak{}),
              R"({"Playtime":0,"Score":0,"HighScore":0,"MaxCombo":0,"DynamiteCount":5,)"
              R"("UniqueBlockCount":1,"MaxFoundBlockIndex":0,"DeathCount":0,"UsedDynamite":0,)"
              R"("UsedUnique":0,"IsFirstUseDynamite":true,"IsFirstEmptyBlock":true})");
    EXPECT_EQ(
        save::ToJsonText(GameDataBricksBreaker{}),
        R"({"Playtime":0,"Score":0,"HighScore":0,"Round":1,"BestRound":1,"BallsCount":1,"IsGameOver":false})");
    EXPECT_EQ(
        save::ToJsonText(AnalyticsData{}),
        R"({"SessionCount":0,"TotalPlaytime":0,"RegistrationDay":"0001-01-01T00:00:00.0000000Z",)"
        R"("IsRated":false,"NextTimeToAskRateUs":10})");
    EXPECT_EQ(
        save::ToJsonText(ProgressData{}),
        R"({"Score":0,"HighScore":0,"MaxCombo":0,"DynamiteCount":5,"UniqueBlockCount":1,)"
        R"("MaxFoundBlockIndex":0,"DeathCount":0,"UsedDynamite":0,"UsedUnique":0,"IsRated":false,)"
        R"("NextScoreValueForAskRate":5000,"NextTimeToAskRateUs":5,"IsTutorialCompleted":true,)"
        R"("BlocksData":[],"SentHighscores2":[],"IsFirstUseDynamite":true,"IsFirstEmptyBlock":true,)"
        R"("SessionCount":0,"TotalPlaytime":0,"RegistrationDay":"0001-01-01T00:00:00.0000000Z"})");
    // The short constructor gives the identity rotation, with w 1, while BlockData{} below has all
    // four components 0.
    EXPECT_EQ(
        save::ToJsonText(BlockData({1, 2, 3}, 6)),
        R"({"Position":{"x":1.0,"y":2.0,"z":3.0},"Rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},)"
        R"("Index":6,"IsEmpty":false,"IsOnTheStart":false})");
    // Stored members that are absent read as zero: no parameterless constructor exists
    // for these snapshots in the stored form, so nothing else could stand in.
    EXPECT_EQ(
        save::ToJsonText(BlockData{}),
        R"({"Position":{"x":0.0,"y":0.0,"z":0.0},"Rotation":{"x":0.0,"y":0.0,"z":0.0,"w":0.0},)"
        R"("Index":0,"IsEmpty":false,"IsOnTheStart":false})");
    EXPECT_EQ(save::ToJsonText(ItemData{}),
              R"({"Type":"Cube","Position":{"x":0.0,"y":0.0,"z":0.0},"Health":0})");
}

TEST(RecordsTest, IdentifiersAndEncryptFlags) {
    struct Case {
        std::string_view id;
        bool encrypt;
        SaveIds::Kind kind;
    };
    // In this table the single records have the encrypt flag, and the lists and per-block values
    // do not. The last four names are a prefix followed by a block's own id, "block-7", which
    // SaveIds does not know in advance.
    const Case cases[] = {
        {"GameData@Zentak", true, SaveIds::Kind::ZentakProgress},
        {"GameData@Zentak_BlocksData", false, SaveIds::Kind::BlockSet},
        {"GameData@Zentak_SentHighscores", false, SaveIds::Kind::IntegerSet},
        {"GameData@BricksBreaker", true, SaveIds::Kind::BricksBreakerProgress},
        {"GameData@BricksBreaker_ItemData", false, SaveIds::Kind::ItemSet},
        {"AnalyticsData@", true, SaveIds::Kind::Analytics},
        {"ProgressData@", true, SaveIds::Kind::OldProgress},
        {"position_block-7", false, SaveIds::Kind::Vector3},
        {"rotation_block-7", false, SaveIds::Kind::Quaternion},
        {"index_block-7", false, SaveIds::Kind::Int},
        {"isEmpty_block-7", false, SaveIds::Kind::Flag},
    };
    for (const auto& c : cases) {
        const SaveIds::Entry* e = SaveIds::Find(c.id);
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->encrypt, c.encrypt) << c.id;
        EXPECT_EQ(e->kind, c.kind) << c.id;
    }
    EXPECT_EQ(SaveIds::Position("block-7"), "position_block-7");
    EXPECT_EQ(SaveIds::IsEmpty("3"), "isEmpty_3");
    // A prefix with nothing after it is unknown, and so is "index" without its underscore; letter
    // case counts too, as "GameData@zentak" shows.
    for (const char* unknown : {"position_", "GameData@zentak", "Settings", "index"})
        EXPECT_EQ(SaveIds::Find(unknown), nullptr) << unknown;
}

class RecordStorageTest : public savetest::SaveFolderTest {
protected:
    // Both passes use the name "record", so each save replaces the one before, and loading passes
    // the same encrypt flag as saving. A failed ASSERT leaves this helper but not the test that
    // called it, so later values are still tried.
    template <class T>
    void ExpectRoundTrip(const T& value) {
        for (const bool encrypt : {false, true}) {
            SCOPED_TRACE(encrypt ? "encrypted" : "plain");
            ASSERT_TRUE(SaveStorage::Save("record", value, encrypt));
            const auto back = SaveStorage::TryLoad<T>("record", encrypt);
            ASSERT_TRUE(back);
            EXPECT_TRUE(Same(*back, value)) << *save::ToJsonText(*back);
        }
    }
};

TEST_F(RecordStorageTest, EveryRecordTypeRoundTrips) {
    GameDataZentak zentak;
    zentak.Playtime = 12;
    // Together with the next line this takes both ends of the int range through storage.
    zentak.HighScore = std::numeric_limits<int>::max();
    zentak.Score = std::numeric_limits<int>::min();
    zentak.IsFirstEmptyBlock = false;
    ExpectRoundTrip(zentak);
    GameDataBricksBreaker bricks;
    bricks.Round = 17;
    bricks.BestRound = 40;
    bricks.BallsCount = 23;
    bricks.IsGameOver = true;
    ExpectRoundTrip(bricks);
    AnalyticsData analytics;
    // The current time has arbitrary ticks, so an exact match needs all seven stored fraction
    // digits.
    analytics.RegistrationDay = DateTimeUtc::Now();
    analytics.SessionCount = 5;
    analytics.IsRated = true;
    ExpectRoundTrip(analytics);
    ExpectRoundTrip(SampleProgress());
    ExpectRoundTrip(SampleBoard());
    ExpectRoundTrip(std::vector<ItemData>{ItemData(ItemType::Triangle, {1.5f, 0, -2}, 12),
                                          ItemData(ItemType::PickupableBall, {0, 0, 0.25f}, -1),
                                          ItemData(ItemType::Cylinder, {3, 0, 1}, 1)});
    ExpectRoundTrip(IntSet{20512, 1000, 5000});
    ExpectRoundTrip(engine::Vec3(0.1f, -2.0f, 1e-3f));
    ExpectRoundTrip(engine::Quat(0.7071068f, 0.0f, 0.7071068f, 0.0f));
    ExpectRoundTrip(-42);
    ExpectRoundTrip(true);
}

TEST_F(RecordStorageTest, NeverSavedRecordsLoadTheCallersDefault) {
    const GameDataZentak zentak =
        SaveStorage::Load(SaveIds::GameDataZentak, GameDataZentak{}, true);
    EXPECT_EQ(zentak.DynamiteCount, 5);
    EXPECT_EQ(zentak.UniqueBlockCount, 1);
    EXPECT_TRUE(zentak.IsFirstUseDynamite);
    EXPECT_TRUE(zentak.IsFirstEmptyBlock);
    GameDataBricksBreaker custom;
    // The record's own default for Round is 1, so getting 99 back shows that the caller's object
    // is what Load returns.
    custom.Round = 99;
    EXPECT_EQ(SaveStorage::Load(SaveIds::GameDataBricksBreaker, custom, true), custom);
    const std::vector<ItemData> layout = {ItemData(ItemType::Bomb, {1, 0, 1}, -1)};
    EXPECT_TRUE(Same(SaveStorage::Load(SaveIds::BricksBreakerItemData, layout), layout));
    // Without a default argument the result is a zero value; for the rotation that means four
    // zeros, not the identity.
    EXPECT_EQ(SaveStorage::Load<int>("index_1"), 0);
    EXPECT_EQ(SaveStorage::Load<bool>("isEmpty_1"), false);
    EXPECT_EQ(SaveStorage::Load<engine::Vec3>("position_1"), engine::Vec3(0));
    EXPECT_EQ(SaveStorage::Load<engine::Quat>("rotation_1"), engine::Quat(0, 0, 0, 0));
    EXPECT_TRUE(SaveStorage::Load<IntSet>(SaveIds::ZentakSentHighscores).empty());
    // An empty result lets a caller tell "nothing saved" from a saved record that happens to hold
    // default values.
    EXPECT_FALSE(SaveStorage::TryLoad<ProgressData>(SaveIds::ProgressData, true));
}

// Older records miss members (they keep the constructor default); newer ones carry
// members we do not know (ignored). Values start from the record's defaults, never
// from the caller's default.
TEST_F(RecordStorageTest, MissingMembersKeepDefaultsAndExtraMembersAreIgnored) {
    GameDataZentak callerDefault;
    // 77 must not show up later: the stored text has no DynamiteCount, so the loaded record has to
    // hold 5, as the expected one does.
    callerDefault.DynamiteCount = 77;
    ASSERT_TRUE(SaveStorage::SaveJsonText(
        SaveIds::GameDataZentak, R"({"Score":7,"Future":{"a":[1,2]},"HighScore":9})", true));
    const GameDataZentak z = SaveStorage::Load(SaveIds::GameDataZentak, callerDefault, true);
    GameDataZentak expected;
    expected.Score = 7;
    expected.HighScore = 9;
    EXPECT_EQ(z, expected);

    ASSERT_TRUE(SaveStorage::SaveJsonText(
        SaveIds::BricksBreakerItemData,
        R"([{"Position":{"x":2}},{"Type":"Bomb","Health":-1,"Color":"red"}])", false));
    const auto items = SaveStorage::Load<std::vector<ItemData>>(SaveIds::BricksBreakerItemData);
    ASSERT_EQ(items.size(), 2u);
    // The absent Type and Health read as Cube and 0, and the absent y and z as 0.
    EXPECT_TRUE(Same(items[0], ItemData(ItemType::Cube, {2, 0, 0}, 0)));
    EXPECT_TRUE(Same(items[1], ItemData(ItemType::Bomb, {0, 0, 0}, -1)));

    ASSERT_TRUE(SaveStorage::SaveJsonText(
        SaveIds::ProgressData, R"({"TotalPlaytime":42,"BlocksData":[{"Index":3}]})", true));
    const auto old = SaveStorage::TryLoad<ProgressData>(SaveIds::ProgressData, true);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->TotalPlaytime, 42);
    EXPECT_EQ(old->NextScoreValueForAskRate, 5000);
    EXPECT_TRUE(old->IsTutorialCompleted);
    // The nested block was stored with just an Index, so its rotation comes back as four zeros
    // rather than the identity that the short constructor would give.
    ASSERT_EQ(old->BlocksData.size(), 1u);
    EXPECT_TRUE(
        Same(old->BlocksData[0], BlockData({0, 0, 0}, engine::Quat(0, 0, 0, 0), 3, false, false)));
}

TEST_F(RecordStorageTest, UnknownItemTypeDropsOneElementWithAWarningAndKeepsTheFile) {
    ASSERT_TRUE(SaveStorage::SaveJsonText(
        SaveIds::BricksBreakerItemData,
        R"([{"Type":"Cube","Health":3},{"Type":"Laser","Health":9}])", false));
    // Set up before the load, so that the warning logged while reading is captured and can be
    // counted.
    engine::LogCapture log;
    const auto items = SaveStorage::Load<std::vector<ItemData>>(SaveIds::BricksBreakerItemData);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Health(), 3);
    // One dropped element gives one warning that names the unknown kind; it is no error, because
    // the list as a whole still loads.
    EXPECT_EQ(log.Count("Laser", engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("", engine::LogLevel::Error), 0);
    // The next save writes the set without it: the file as it was is kept aside.
    EXPECT_TRUE(std::filesystem::exists(DamagedOf(SaveIds::BricksBreakerItemData)));
}
