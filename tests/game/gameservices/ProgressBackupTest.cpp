/*
 * Checks that the player's progress survives a trip through a backup, first in bytes and then
 * through the screens. ProgressBackup collects the save records into bytes, parses bytes back with
 * a reason on refusal, and applies the parsed result to the storage. CloudProgress joins those
 * steps to the settings actions, the cloud saved game, the picker and a confirmation. Applying
 * comes after parsing and, on the screens, after the player's consent, so the tests check the
 * stored scores both before and after those points.
 */
#include "game/gameservices/ProgressBackup.h"

#include "engine/ui/Button.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/SaveIds.h"
#include "game/gameservices/CloudProgress.h"
#include "game/gameservices/GameServicesScreens.h"
#include "game/shell/SettingsActions.h"
#include "tests/game/gameservices/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;

// One byte per character and no terminator, so the parser sees exactly the text of the literal.
engine::Bytes AsBytes(const std::string& text) {
    return engine::Bytes(text.begin(), text.end());
}

class BackupTest : public ServicesTest {
protected:
    // Writes three records: the merge game's data, its blocks and the brick game's data. Only the
    // two scores differ between calls, so they tell which state is stored.
    void StoreProgress(int highScore, int bricksScore) {
        GameDataZentak merge;
        merge.HighScore = highScore;
        merge.DynamiteCount = 12;
        SaveStorage::Save(SaveIds::GameDataZentak, merge, SaveIds::GameDataZentakEncrypt);
        std::vector<BlockData> blocks = {
            BlockData({1, 0.5f, 8}, engine::Quat(1, 0, 0, 0), 3, false, 0)};
        SaveStorage::Save(SaveIds::ZentakBlocksData, blocks, SaveIds::ZentakBlocksDataEncrypt);
        GameDataBricksBreaker bricks;
        bricks.Score = bricksScore;
        SaveStorage::Save(SaveIds::GameDataBricksBreaker, bricks,
                          SaveIds::GameDataBricksBreakerEncrypt);
    }
    // A missing record would read as a default object, so a restored score also proves that the
    // record is there.
    int StoredHighScore() const {
        return SaveStorage::Load<GameDataZentak>(SaveIds::GameDataZentak, {}, true).HighScore;
    }
    int StoredBricksScore() const {
        return SaveStorage::Load<GameDataBricksBreaker>(SaveIds::GameDataBricksBreaker, {}, true)
            .Score;
    }
};

TEST_F(BackupTest, TheRecordsComeBackAsTheyWereAndRecordsTheBackupLacksAreRemoved) {
    StoreProgress(4321, 77);
    const auto blocksBefore = SaveStorage::Load<std::vector<BlockData>>(SaveIds::ZentakBlocksData);
    const engine::Bytes bytes = ProgressBackup::Collect();
    ASSERT_FALSE(bytes.empty());

    // Overwrites both scores, so 4321 and 77 can come back only from the backup.
    StoreProgress(1, 2);
    // This record did not exist when the backup was collected. Applying has to remove it, or the
    // restored progress would be mixed with later data.
    SaveStorage::Save(SaveIds::BricksBreakerItemData, std::vector<ItemData>{ItemData{}}, false);
    std::string why;
    const auto backup = ProgressBackup::Parse(bytes, why);
    ASSERT_TRUE(backup) << why;
    ASSERT_TRUE(ProgressBackup::Apply(*backup));
    EXPECT_EQ(StoredHighScore(), 4321);
    EXPECT_EQ(StoredBricksScore(), 77);
    EXPECT_EQ(SaveStorage::Load<std::vector<BlockData>>(SaveIds::ZentakBlocksData).size(),
              blocksBefore.size());
    EXPECT_FALSE(SaveStorage::Exists(SaveIds::BricksBreakerItemData));
}

// Bytes that are not a backup of ours are refused before anything is written.
struct RefusedCase {
    const char* name;
    engine::Bytes bytes;
};
class RefusedBackup : public BackupTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refusal has to come with a text, because the reason is all the caller learns about the bytes.
TEST_P(RefusedBackup, IsRefusedWithAReason) {
    std::string why;
    EXPECT_FALSE(ProgressBackup::Parse(GetParam().bytes, why));
    EXPECT_FALSE(why.empty());
}

// The cases go from the outside in: size, JSON, kind, version, record names, then the contents. A
// record is JSON held as text inside the JSON, so a plain object in its place is refused as well.
// The newer version is refused although its record is well formed, and the last case is one byte
// over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedBackup,
    ::testing::Values(
        RefusedCase{"empty", {}}, RefusedCase{"random_bytes", {0xff, 0x00, 0x13, 0x37, 0x80}},
        RefusedCase{"other_json", AsBytes(R"({"hello":"world"})")},
        RefusedCase{
            "newer_version",
            AsBytes(
                R"({"kind":"zentak-progress","version":2,"records":{"GameData@Zentak":"{}"}})")},
        RefusedCase{"no_records",
                    AsBytes(R"({"kind":"zentak-progress","version":1,"records":{}})")},
        RefusedCase{
            "unknown_record",
            AsBytes(
                R"({"kind":"zentak-progress","version":1,"records":{"../../etc/passwd":"{}"}})")},
        RefusedCase{
            "record_of_wrong_shape",
            AsBytes(
                R"({"kind":"zentak-progress","version":1,"records":{"GameData@Zentak":"[1,2]"}})")},
        RefusedCase{
            "record_not_json",
            AsBytes(
                R"({"kind":"zentak-progress","version":1,"records":{"GameData@Zentak":"{no"}})")},
        RefusedCase{
            "record_not_text",
            AsBytes(
                R"({"kind":"zentak-progress","version":1,"records":{"GameData@Zentak":{"HighScore":5}}})")},
        RefusedCase{
            "wrong_member_type",
            AsBytes(
                R"({"kind":"zentak-progress","version":1,"records":{"GameData@Zentak":"{\"HighScore\":\"lots\"}"}})")},
        RefusedCase{"too_large", engine::Bytes(ProgressBackup::kMaxBytes + 1, '{')}),
    [](const auto& c) { return std::string(c.param.name); });

// The restore the settings panel asks for, with the saved game picked on the real picker.
class RestoreFlow : public BackupTest {
protected:
    RestoreFlow() {
        // Created before any action is raised, because this component is what responds to the
        // settings actions.
        world.CreateObject("Cloud").AddComponent<CloudProgress>();
        GameServicesManager::Initialize(false, CloudSavesUI(5, true, false));
        _restored =
            CloudProgress::RestoredEvent.Subscribe([this](bool ok) { restored.push_back(ok); });
        _backedUp =
            CloudProgress::BackedUpEvent.Subscribe([this](bool ok) { backedUp.push_back(ok); });
    }
    // Skips buttons that are inactive in the hierarchy, so a button on a hidden screen does not
    // count as offered to the player.
    engine::Button* Find(const char* name) {
        for (engine::Button* b : world.FindComponents<engine::Button>())
            if (b->Owner().Name() == name && b->Owner().ActiveInHierarchy()) return b;
        return nullptr;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The first wait is for
    // the list, the second for the picked saved game to be opened and read.
    void PickFirstSavedGame() {
        SettingsActions::RestoreProgress.Raise();
        Frames(3);
        ASSERT_NE(Find("Saved Game"), nullptr);
        Find("Saved Game")->Click();
        Frames(4);
    }
    // One entry per event in order, so an empty list means that no outcome has been announced.
    std::vector<bool> restored, backedUp;
    // Declared after the lists and therefore destroyed before them, so no event can reach a list
    // that is already gone.
    engine::Subscription _restored, _backedUp;
};

TEST_F(RestoreFlow, BackUpThenRestoreAfterConfirmingBringsTheProgressBack) {
    SignIn();
    StoreProgress(5000, 9);
    SettingsActions::BackUpProgress.Raise();
    Frames(4);
    EXPECT_EQ(backedUp, (std::vector<bool>{true}));
    ASSERT_NE(Find("OK"), nullptr);  // the message
    // Dismisses the message about the backup before the restore opens its own screens.
    Find("OK")->Click();
    Frames(2);

    // Replaces the backed-up progress with lower scores, so the restore has something visible to
    // undo.
    StoreProgress(10, 1);
    PickFirstSavedGame();
    EXPECT_TRUE(restored.empty()) << "nothing before the player confirms";
    EXPECT_EQ(StoredHighScore(), 10);
    ASSERT_NE(Find("Yes"), nullptr);
    // Only this answer lets the restore write: the stored score was still 10 just above.
    Find("Yes")->Click();
    Frames(2);
    EXPECT_EQ(restored, (std::vector<bool>{true}));
    EXPECT_EQ(StoredHighScore(), 5000);
    EXPECT_EQ(StoredBricksScore(), 9);
}

TEST_F(RestoreFlow, ASavedGameThatIsNotOursIsRefusedAndChangesNothing) {
    SignIn();
    // Written through the manager directly, so the cloud holds a valid saved game whose contents
    // are no backup.
    GameServicesManager::WriteSaveData(AsBytes("certainly not a backup"));
    Frames(4);
    StoreProgress(777, 3);
    engine::LogCapture log;
    PickFirstSavedGame();
    // The outcome is announced without a question, as parsing fails before the player could be
    // asked.
    EXPECT_EQ(restored, (std::vector<bool>{false}));
    EXPECT_EQ(log.Count("restore refused", engine::LogLevel::Error), 1);
    EXPECT_EQ(Find("Yes"), nullptr) << "no question for a backup that cannot be restored";
    EXPECT_NE(world.Find(kNoticeScreenName), nullptr);
    EXPECT_EQ(StoredHighScore(), 777);
    EXPECT_EQ(StoredBricksScore(), 3);
}

TEST_F(RestoreFlow, SignedOutTheActionsSayWhyAndTouchNothing) {
    StoreProgress(55, 5);
    SettingsActions::BackUpProgress.Raise();
    SettingsActions::RestoreProgress.Raise();
    Frames(2);
    // Each action announces its own failure, and neither gets as far as opening a saved game or
    // showing the picker.
    EXPECT_EQ(backedUp, (std::vector<bool>{false}));
    EXPECT_EQ(restored, (std::vector<bool>{false}));
    EXPECT_TRUE(Requests("open").empty());
    EXPECT_EQ(world.Find(kSavedGamesScreenName), nullptr);
    EXPECT_EQ(StoredHighScore(), 55);
}

}  // namespace
