// The merge game's progress component in the real scene: scoring, the largest value and the
// new-value panel, stocks and their reports, start-up from the records, the save moments,
// restart, minutes, game over and the one live instance.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/NumberText.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/merge/UniqueBlock.h"
#include "game/merge/progress/INewBlockPanel.h"
#include "game/shell/GameLogic.h"
#include "tests/game/merge/progress/ProgressFixture.h"

namespace progresstest {
namespace {

using engine::Vec3;

// A new-value panel that records what it was asked; it stays open until closed.
class RecordingPanel : public engine::Component, public INewBlockPanel {
public:
    // Kept apart, since learning of a new largest value does not by itself open the panel.
    std::vector<int> shown, updated;
    std::vector<double> shownAt;  // s of game time
    void UpdateMaxBlockValue(int index) override { updated.push_back(index); }
    void ShowFoundNewBlock(int index) override {
        shown.push_back(index);
        shownAt.push_back(engine::Time::Now());
        // Becoming active is what marks the panel as open. It stays so until a test deactivates
        // it, which plays the part of the player closing it.
        Owner().SetActive(true);
    }
};

class ProgressTest : public MergeSceneTest {
protected:
    // The panel has to start inactive, or the progress component would take it for one already
    // showing and hold back every opening.
    void BuildWithPanel() {
        Build();
        engine::SceneObject& o = world.CreateObject("NewBlockPanel");
        o.SetActive(false);
        panel = o.AddComponent<RecordingPanel>();
        progress->SetNewBlockPanel(panel);
    }
    RecordingPanel* panel = nullptr;
};

struct ScoreCase {
    int index;      // value index of the merge
    int points;     // added to the score
    int madeIndex;  // value index of the block made at the merge point; -1: none
};
void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << "index " << c.index;
}
class MergeScoring : public ProgressTest, public ::testing::WithParamInterface<ScoreCase> {};

// A value index i stands for 2 to the power i + 1, and a merge pays both blocks: index 3 is 16, so
// 32 points and a new block of index 4.
TEST_P(MergeScoring, AddsTwiceTheValueAndAsksForTheNextBlock) {
    const ScoreCase& c = GetParam();
    Build();
    const int before = progress->Score();
    const size_t blocksBefore = BoardBlocks().size();
    Merge(c.index, {0.7f, 0.5f, 9});
    EXPECT_EQ(progress->Score() - before, c.points);
    const std::vector<Block*> blocks = BoardBlocks();
    // For the top values nothing more is left to check once the board is known to be unchanged.
    if (c.madeIndex < 0) {
        EXPECT_EQ(blocks.size(), blocksBefore) << "no block is made";
        return;
    }
    ASSERT_EQ(blocks.size(), blocksBefore + 1);
    // The new block is taken to be the last one found, which holds as long as the world lists
    // components in order of creation.
    const Block* made = blocks.back();
    EXPECT_EQ(made->Index(), c.madeIndex);
    EXPECT_NEAR(glm::distance(made->GetTransform().Position(), Vec3(0.7f, 0.5f, 9)), 0, 0.1f)
        << "at the merge point";
}

// Indices 12 and 13 still score in full, 2 * 8192 and 2 * 16384, but no block is made from them.
INSTANTIATE_TEST_SUITE_P(Table, MergeScoring,
                         ::testing::Values(
                             // index  points  block made
                             ScoreCase{0, 4, 1}, ScoreCase{3, 32, 4}, ScoreCase{5, 128, 6},
                             ScoreCase{11, 8192, 12}, ScoreCase{12, 16384, -1},
                             ScoreCase{13, 32768, -1}));

TEST_F(ProgressTest, TwoEightThousandsPayFiveOfOneStockAndSetTheLargestValue) {
    Build();
    int dynamiteWins = 0, wildcardWins = 0;
    // Which stock gets the five is left to chance, so a single merge could show only one outcome;
    // over twelve rounds both must turn up.
    for (int round = 0; round < 12; ++round) {
        const int d0 = progress->DynamiteCount(), u0 = progress->UniqueBlockCount();
        Merge(12);
        const int d = progress->DynamiteCount() - d0, u = progress->UniqueBlockCount() - u0;
        // Exactly one stock grows by five and the other stays put; both growing, or neither, is an
        // error.
        ASSERT_TRUE((d == 5 && u == 0) || (d == 0 && u == 5))
            << "dynamite +" << d << ", wildcards +" << u;
        (d ? dynamiteWins : wildcardWins)++;
        // The largest value becomes 13 although this merge makes no block to show for it.
        EXPECT_EQ(progress->MaxFoundBlockIndex(), 13);
    }
    EXPECT_GT(dynamiteWins, 0);
    EXPECT_GT(wildcardWins, 0);
    EXPECT_EQ(StoredRecord().DynamiteCount, progress->DynamiteCount()) << "the reward is saved";
}

TEST_F(ProgressTest, MergeOutsideTheValueTableIsIgnored) {
    Build();
    engine::LogCapture log;
    // The two indices just outside the valid range of 0 to 13, one on each side.
    Merge(-1);
    Merge(14);
    EXPECT_EQ(progress->Score(), 0);
    EXPECT_EQ(log.Count("outside the value table", engine::LogLevel::Warning), 2);
}

TEST_F(ProgressTest, WildcardWithASixtyFourScoresAndMakesAHundredTwentyEight) {
    Build();
    // Index 5 is 64. The wildcard takes on the value it hits, so the pair pays 2 * 64 = 128 and
    // becomes index 6.
    Place({0, 0.5f, 6}, 5);
    Click("Wildcard");
    ASSERT_NE(dynamic_cast<UniqueBlock*>(spawner->CurrentBlock()), nullptr);
    ShootAt(0.0f, 2);
    ASSERT_TRUE(RunUntil([&] { return progress->Score() > 0; }, 3.0f));
    EXPECT_EQ(progress->Score(), 128);
    // Gives the two merged blocks time to leave, so that only the new one is counted.
    Run(0.1f);
    const std::vector<Block*> blocks = BoardBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->Index(), 6);
    // A new game starts with one wildcard, so using it leaves none.
    EXPECT_EQ(progress->UniqueBlockCount(), 0) << "the wildcard was charged";
    EXPECT_EQ(StoredRecord().UniqueBlockCount, 0);
}

TEST_F(ProgressTest, NewHighScoresGoToTheGameServices) {
    GameDataZentak record;
    // Low enough to be passed by the second merge: the scores run 4, 12, 16 and only the last two
    // are above 10.
    record.HighScore = 10;
    StoreRecord(record);
    Build();
    int highScoreEvents = 0;
    // Subscribed after Build, so the announcement of the loaded high score at start-up is not
    // counted.
    auto heard = GameProgress::HighScoreChangedEvent.Subscribe([&](int) { ++highScoreEvents; });
    Merge(0);  // 4: below the best
    Merge(1);  // 12
    Merge(0);  // 16
    EXPECT_EQ(progress->HighScore(), 16);
    const auto reports = agents->Named("high score");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].value, 12);
    EXPECT_EQ(reports[1].value, 16);
    EXPECT_EQ(highScoreEvents, 2);
}

// Opening depends on the value made, index + 1: it must be at least 32 and larger than any before,
// except that 256 opens the panel each time.
TEST_F(ProgressTest, PanelOpensForNewValuesFrom32AndForEvery256) {
    BuildWithPanel();
    struct Step {
        int index;  // merged
        bool opens;
    };
    // The order matters, as whether a value is new depends on the steps before it: the second 32
    // stays silent because the first has already raised the largest value.
    const Step steps[] = {
        // merged index  panel opens for index + 1
        {1, false},  // 8: new but small
        {3, true},   // the first 32
        {3, false},  // a second 32
        {5, true},   // 128
        {6, true},   // 256
        {6, true},   // every 256
        {2, false},  // 16, not new
    };
    size_t expected = 0;
    for (const Step& s : steps) {
        Merge(s.index);
        // The blocks made go at once, so that none of them merges by itself.
        for (Block* b : BoardBlocks()) b->ReturnToPool();
        // The two runs straddle the half-second delay: at 0.45 s the panel must still be shut, and
        // at 0.55 s it must have opened.
        Run(0.45f);
        EXPECT_EQ(panel->shown.size(), expected) << "not before 0.5 s";
        Run(0.1f);
        if (s.opens) ++expected;
        ASSERT_EQ(panel->shown.size(), expected) << "after merging index " << s.index;
        if (s.opens) {
            EXPECT_EQ(panel->shown.back(), s.index + 1);
        }
        // Done after every step, opened or not; a panel left open would hold back the next one.
        panel->Owner().SetActive(false);  // closed by the player
    }
}

TEST_F(ProgressTest, PanelOpeningsQueueBehindTheOneShowing) {
    BuildWithPanel();
    // The first opening is due at 0.5 s and the second, asked for at 0.2 s, at 0.7 s. The check at
    // 0.6 s therefore sees only index 4.
    Merge(3);
    Run(0.2f);
    Merge(4);
    Run(0.4f);
    ASSERT_EQ(panel->shown, std::vector<int>{4});
    // The second delay is long over by now, so only the open panel can be holding it back.
    Run(2.0f);
    EXPECT_EQ(panel->shown.size(), 1u) << "waits while the first is open";
    const double closed = engine::Time::Now();
    panel->Owner().SetActive(false);
    Run(0.1f);
    ASSERT_EQ(panel->shown, (std::vector<int>{4, 5}));
    // Once the panel is closed the waiting one follows within two frames, without a fresh
    // half-second delay.
    EXPECT_LE(panel->shownAt[1] - closed, 2 * kFrameStep);
}

TEST_F(ProgressTest, StartUpAnnouncesTheLoadedRecordOnceInOrder) {
    GameDataZentak record;
    record.Score = 1234;
    record.HighScore = 5000;
    record.MaxFoundBlockIndex = 6;
    record.DynamiteCount = 12;
    record.UniqueBlockCount = 3;
    StoreRecord(record);
    std::vector<std::string> heard;
    // All the subscriptions come before Build, since the announcements are made during it. They
    // share one list, so comparing it checks the order between events and that each came just
    // once.
    auto s = GameProgress::ScoreChangedEvent.Subscribe([&](int o, int n) {
        heard.push_back("score " + engine::FormatInt(o) + " " + engine::FormatInt(n));
    });
    auto h = GameProgress::HighScoreChangedEvent.Subscribe(
        [&](int v) { heard.push_back("high " + engine::FormatInt(v)); });
    auto m = GameProgress::MaxFoundBlockIndexChangedEvent.Subscribe(
        [&](int v) { heard.push_back("max " + engine::FormatInt(v)); });
    auto d = GameProgress::DynamiteChangedEvent.Subscribe(
        [&](int v) { heard.push_back("dynamite " + engine::FormatInt(v)); });
    auto u = GameProgress::UniqueChangedEvent.Subscribe(
        [&](int v) { heard.push_back("unique " + engine::FormatInt(v)); });
    Build();
    // The score is announced with the same old and new value, as loading is not a gain.
    EXPECT_EQ(heard, (std::vector<std::string>{"score 1234 1234", "high 5000", "max 6",
                                               "dynamite 12", "unique 3"}));
    EXPECT_EQ(TextOf("Count")->GetText(), "12") << "the HUD shows the stock";
    // The score label is read only after some time has passed, unlike the stock count above, which
    // is right at once.
    Run(0.6f);
    EXPECT_EQ(TextOf("Score")->GetText(), "1,234");
}

// Each value goes to the nearest valid one: 40 to the last index, and -3 and -10 to 0. The three
// corrections together log a single warning.
TEST_F(ProgressTest, RecordOutOfRangeIsBroughtBackInRange) {
    GameDataZentak record;
    record.MaxFoundBlockIndex = 40;
    record.DynamiteCount = -3;
    record.Score = -10;
    StoreRecord(record);
    engine::LogCapture log;
    Build();
    EXPECT_EQ(progress->MaxFoundBlockIndex(), kNumbersCount - 1);
    EXPECT_EQ(progress->DynamiteCount(), 0);
    EXPECT_EQ(progress->Score(), 0);
    EXPECT_EQ(log.Count("out of range", engine::LogLevel::Warning), 1);
}

struct BadRecordCase {
    const char* name;
    // Called after a good record is stored and before the scene loads it. It either changes the
    // file or changes how it is read.
    std::function<void(const std::filesystem::path& file)> damage;
};
void PrintTo(const BadRecordCase& c, std::ostream* os) {
    *os << c.name;
}
class BadRecord : public ProgressTest, public ::testing::WithParamInterface<BadRecordCase> {};

// All the stored values differ from a new game's, so a partly loaded record would show up in the
// comparison with the default one.
TEST_P(BadRecord, LoadsAsANewGameWithOneLogLine) {
    GameDataZentak record;
    record.Score = 999;
    record.DynamiteCount = 40;
    StoreRecord(record);
    GetParam().damage(SaveStorage::PathOf(SaveIds::GameDataZentak));
    // Opened before Build, which is when the record is read and the error logged.
    engine::LogCapture log;
    Build();
    EXPECT_EQ(progress->ProgressData(), GameDataZentak{}) << "5 dynamite, 1 wildcard, no score";
    EXPECT_EQ(log.Count("GameData@Zentak'", engine::LogLevel::Error), 1)
        << "one error line for the record";
    // A copy of the damaged bytes is kept beside it ("<file>.damaged", perhaps numbered).
    const auto file = SaveStorage::PathOf(SaveIds::GameDataZentak);
    // Looks for any file whose name starts with the record's name plus the suffix, because a
    // number may follow.
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        kept = kept ||
               entry.path().filename().string().starts_with(file.filename().string() + ".damaged");
    EXPECT_TRUE(kept) << "no damaged copy beside " << file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadRecord,
    ::testing::Values(
        BadRecordCase{"Truncated",
                      [](const std::filesystem::path& f) {
                          // Half the length, so the end of the record is missing.
                          std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
                      }},
        BadRecordCase{"FlippedByte",
                      [](const std::filesystem::path& f) {
                          // Opening for both reading and writing keeps the contents; writing alone
                          // would empty the file. One byte is then replaced in place and the
                          // length stays the same.
                          std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                          io.seekp(40);
                          io.put('#');
                      }},
        BadRecordCase{"WrongKey",
                      [](const std::filesystem::path&) {
                          // The file itself is left untouched and the folder is kept, so the
                          // record is found but cannot be read with the other passphrase.
                          SaveStorage::Configure({.folder = SaveStorage::Settings().folder,
                                                  .passphrase = "another-key"});
                      }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ProgressTest, SavedBoardComesBackAndBadEntriesAreSkipped) {
    // Entries three and four have indices 99 and -1, outside the value table. The second is an
    // empty block, told by its flag rather than by its index, and the last has a high index that
    // is still valid.
    const std::vector<BlockData> saved = {
        BlockData({-1, 0.5f, 6}, engine::QuatIdentity(), 3, false, false),
        BlockData({1, 0.5f, 8}, engine::QuatIdentity(), 0, true, false),
        BlockData({0, 0.5f, 10}, engine::QuatIdentity(), 99, false, false),
        BlockData({1.5f, 0.5f, 11}, engine::QuatIdentity(), -1, false, false),
        BlockData({-1.5f, 0.5f, 11}, engine::QuatIdentity(), 12, false, false),
    };
    SaveStorage::Save(SaveIds::ZentakBlocksData, saved, false);
    Build();
    Run(0.5f);
    std::vector<Block*> blocks = BoardBlocks();
    ASSERT_EQ(blocks.size(), 3u) << "the two entries outside the value table are skipped";
    // The entries left come back in their saved order, so skipping the bad ones closes the gap:
    // the block of index 12, fifth in the list, is now third.
    EXPECT_EQ(blocks[0]->Index(), 3);
    EXPECT_TRUE(blocks[1]->IsEmptyBlock());
    EXPECT_EQ(blocks[2]->Index(), 12);
    EXPECT_NEAR(glm::distance(blocks[0]->GetTransform().Position(), Vec3(-1, 0.5f, 6)), 0, 0.05f);
    ASSERT_NE(spawner->CurrentBlock(), nullptr) << "and the first item waits on the launcher";
}

TEST_F(ProgressTest, EmptySavedBoardStartsFromALayout) {
    scenes::MergeSceneDef def = QuietDef();
    // The two blocks have different values, so they cannot merge with each other and the count
    // stays at two.
    def.layouts = std::vector<StartBlockPlacementTemplate>{
        StartBlockPlacementTemplate({{{-1, 0.5f, 7}, 2}, {{1, 0.5f, 7}, 4}})};
    Build(def);
    Run(1.5f);
    EXPECT_EQ(BoardBlocks().size(), 2u);
}

TEST_F(ProgressTest, SaveKeepsBoardBlocksOnly) {
    Build();
    Place({-1, 0.5f, 6}, 2);
    // Placed between two good blocks, so the test also shows that one bad entry does not stop
    // those after it from being saved.
    Block* broken = Place({1, 0.5f, 6}, 3);
    Place({0, 0.5f, 9}, 4);
    Run(0.3f);
    // Dynamite armed: the waiting block is set aside (inactive), the dynamite stands on the
    // launcher.
    Click("Dynamite");
    // A position that is not a number cannot be stored. Save follows at once, with no frame
    // between, so the physics does not get to work with the bad position.
    broken->GetTransform().SetPosition({std::nanf(""), 0.5f, 6});
    progress->Save();
    const std::vector<BlockData> stored = StoredBoard();
    ASSERT_EQ(stored.size(), 2u)
        << "no waiting item, no set-aside block, no block that cannot be stored";
    EXPECT_EQ(stored[0].Index(), 2);
    EXPECT_EQ(stored[1].Index(), 4);
}

TEST_F(ProgressTest, StocksChangeReportAndSave) {
    Build();
    // A new game has 5 dynamite and 1 wildcard. The two uses leave 3, and the change of 0 must
    // count neither as a use nor as a report.
    progress->ChangeDynamiteCount(-1);
    progress->ChangeDynamiteCount(-1);
    progress->ChangeDynamiteCount(0);
    progress->ChangeUniqueBlockCount(-1);
    EXPECT_EQ(progress->DynamiteCount(), 3);
    EXPECT_EQ(progress->UniqueBlockCount(), 0);
    EXPECT_EQ(progress->ProgressData().UsedDynamite, 2);
    EXPECT_EQ(progress->ProgressData().UsedUnique, 1);
    EXPECT_EQ(CountEvent("first_use_dynamite"), 1) << "once, and a change of 0 is no use";
    EXPECT_FALSE(progress->ProgressData().IsFirstUseDynamite);
    const auto used = agents->Named("used dynamite");
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[1].value, 2) << "the all-time total";
    ASSERT_EQ(agents->Named("used wildcards").size(), 1u);
    // Comparing whole records shows that the changes were written at once, use counters and
    // first-use flag included.
    EXPECT_EQ(StoredRecord(), progress->ProgressData());

    // Taken after the uses above, so that only the two gains are counted.
    const uint64_t playedBefore = sound->PlayCount();
    progress->ChangeDynamiteCount(3);
    progress->ChangeUniqueBlockCount(2);
    EXPECT_EQ(TextOf("Amount")->GetText(), "+3") << "the dynamite pop-up";
    EXPECT_TRUE(world.Find("DynamitePopUp")->ActiveSelf());
    EXPECT_TRUE(world.Find("UniquePopUp")->ActiveSelf());
    // The reward sounds are counted only once a frame has passed.
    Frame();
    EXPECT_EQ(sound->PlayCount() - playedBefore, 2u) << "the reward sound for each gain";
    EXPECT_EQ(StoredRecord().UniqueBlockCount, 2);
}

// The stored best is 0, so both merges are also new high scores. Checking that the files do not
// exist is needed here, because loading a missing record would just return a default one.
TEST_F(ProgressTest, NothingIsSavedOnAMergeOrAHighScore) {
    Build();
    Merge(4);
    Merge(5);
    EXPECT_FALSE(SaveStorage::Exists(SaveIds::GameDataZentak));
    EXPECT_FALSE(SaveStorage::Exists(SaveIds::ZentakBlocksData));
}

struct BackgroundCase {
    float after;  // s of game time since the start
    bool saves;
};
class BackgroundSave : public ProgressTest, public ::testing::WithParamInterface<BackgroundCase> {};

// The two times lie either side of the five-second limit. Record and board are checked separately,
// as they are stored under different ids and must be written, or not, together.
TEST_P(BackgroundSave, OnlyAfterFiveSecondsOfPlay) {
    Build();
    Place({0, 0.5f, 7}, 3);
    RunTo(GetParam().after);
    world.SendAppPause(true);
    EXPECT_EQ(SaveStorage::Exists(SaveIds::GameDataZentak), GetParam().saves);
    EXPECT_EQ(SaveStorage::Exists(SaveIds::ZentakBlocksData), GetParam().saves);
    if (GetParam().saves) {
        EXPECT_EQ(StoredBoard().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Times, BackgroundSave,
                         ::testing::Values(BackgroundCase{3, false}, BackgroundCase{6, true}),
                         [](const auto& p) { return p.param.saves ? "After6s" : "After3s"; });

TEST_F(ProgressTest, LeavingForTheMenuSaves) {
    Build();
    Place({0, 0.5f, 7}, 3);
    Run(0.2f);
    GameLogic::MainMenuExitEvent.Raise();
    // Checked directly after the event: the save has to be done before it returns, as the scene
    // may go away next.
    EXPECT_EQ(StoredBoard().size(), 1u);
    EXPECT_EQ(StoredRecord(), progress->ProgressData());
}

TEST_F(ProgressTest, RestartResetsTheRunAndNeverWritesTheOldBoardBack) {
    // The fields fall in two groups: best score, stocks and best combo outlive a restart, while
    // score, largest value and death count belong to the run and go back to 0.
    GameDataZentak record;
    record.HighScore = 900;
    record.DynamiteCount = 7;
    record.MaxCombo = 4;
    record.DeathCount = 3;
    StoreRecord(record);
    Build();
    Place({0, 0.5f, 7}, 3);
    // Gives the run a score and a largest value, so there is something for the restart to clear.
    Merge(6);
    progress->Save();
    ASSERT_TRUE(SaveStorage::Exists(SaveIds::ZentakBlocksData));
    engine::LogCapture log;

    GameLogic::ClickRestartGameEvent.Raise();
    // Read straight after the event, so the reset record must already be written by then.
    const GameDataZentak after = StoredRecord();
    EXPECT_EQ(after.Score, 0);
    EXPECT_EQ(after.MaxFoundBlockIndex, 0);
    EXPECT_EQ(after.DeathCount, 0);
    EXPECT_EQ(after.HighScore, 900);
    EXPECT_EQ(after.DynamiteCount, 7);
    EXPECT_EQ(after.MaxCombo, 4);
    EXPECT_FALSE(SaveStorage::Exists(SaveIds::ZentakBlocksData));
    ASSERT_FALSE(analytics->Calls().empty());
    const auto& last = analytics->Calls().back();
    EXPECT_EQ(last.name, "start_new_game");
    ASSERT_EQ(last.parameters.size(), 1u);
    EXPECT_EQ(last.parameters[0].first, "highscore");
    EXPECT_EQ(log.Count("no shell to reload"), 1) << "the scene alone has no shell";

    // A gain before the scene is gone (a combo bonus, an ad reward) must not bring the board back.
    progress->ChangeDynamiteCount(2);
    GameLogic::MainMenuExitEvent.Raise();
    world.SendAppPause(true);
    EXPECT_FALSE(SaveStorage::Exists(SaveIds::ZentakBlocksData));
}

TEST_F(ProgressTest, MinutesCountAndAreReportedWithTheGameTag) {
    auto* manager = world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
    ASSERT_EQ(AnalyticsManager::Instance(), manager);
    Build();
    // Drops what was reported while the scene started, so that the list below holds only the
    // minutes.
    analytics->Clear();
    AnalyticsManager::MinuteTickedEvent.Raise();
    AnalyticsManager::MinuteTickedEvent.Raise();
    AnalyticsManager::MinuteTickedEvent.Raise();
    EXPECT_EQ(progress->Playtime(), 3);
    // Three ticks give four events: the plain tag twice, and a numbered name for the first and
    // third minute but none for the second.
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"playtime_tag_Zentak", "playtime_tag_Zentak_1",
                                        "playtime_tag_Zentak", "playtime_tag_Zentak_3"}));
    EXPECT_FALSE(SaveStorage::Exists(SaveIds::GameDataZentak)) << "a minute does not save";
}

TEST_F(ProgressTest, GameOverIsReportedWithTheScore) {
    Build();
    Merge(5);
    // Leaves only the game-over report, so both the number of calls and the first entry can be
    // checked exactly.
    analytics->Clear();
    DeadZone::GameOverEvent.Raise();
    ASSERT_EQ(analytics->Calls().size(), 1u);
    const auto& call = analytics->Calls()[0];
    EXPECT_EQ(call.name, "game_over");
    ASSERT_EQ(call.parameters.size(), 1u);
    EXPECT_EQ(call.parameters[0].first, "score");
    // Asking the variant for an int32_t also checks the stored type, since std::get throws when it
    // holds another.
    EXPECT_EQ(std::get<int32_t>(call.parameters[0].second), 128);
    EXPECT_EQ(progress->Score(), 128) << "the run keeps its score";
}

TEST_F(ProgressTest, OneLiveInstanceAndNoneOnceTheSceneIsGone) {
    Build();
    // The Ref turns false once its object is destroyed, which a plain pointer or reference could
    // not tell.
    const engine::Ref<engine::SceneObject> second(&world.CreateObject("Second"));
    second->AddComponent<GameProgress>(spawner);
    Run(0.1f);
    EXPECT_FALSE(second) << "a second progress component removes itself";
    EXPECT_EQ(GameProgress::Agent(), progress);
    Merge(0);
    // One merge of two 2s pays 4; had the duplicate still been listening, the score could have
    // come to 8.
    EXPECT_EQ(progress->Score(), 4) << "the duplicate scored nothing";

    // From here on the fixture's own progress pointer must not be used; the test asks Agent()
    // instead, which has to be null.
    world.Destroy(progress->Owner());
    Run(0.1f);
    EXPECT_EQ(GameProgress::Agent(), nullptr);
    spawner->SetDynamiteAtStart();  // the launcher finds no progress: nothing to charge, no crash
}

}  // namespace
}  // namespace progresstest
