/*
 * Keeps the numbers of the running game and moves them and the board between memory and two saved
 * records, one for progress and one for items. Game events change the numbers through setters that
 * announce each write, and a completed round or a game over writes both records. TryLoadSave reads
 * them back, repairs the counts and rebuilds the board through the generator, which Init must have
 * supplied before.
 */
#include "game/bricks/GameProgressBricksBreaker.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/bricks/GameLogicBricksBreaker.h"
#include "game/bricks/Motion.h"
#include "game/bricks/item/AlongZMover.h"
#include "game/bricks/item/Cube.h"
#include "game/bricks/item/ItemsGenerator.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"

namespace BricksBreaker {
namespace {

constexpr std::string_view kRecordId = SaveIds::GameDataBricksBreaker;
constexpr bool kRecordEncrypt = SaveIds::GameDataBricksBreakerEncrypt;
constexpr std::string_view kItemsId = SaveIds::BricksBreakerItemData;
constexpr bool kItemsEncrypt = SaveIds::BricksBreakerItemDataEncrypt;

// The record is outside input: a count below its floor would stall or break the game.
void Sanitize(GameDataBricksBreaker& d) {
    d.Round = std::max(d.Round, 1);
    d.BestRound = std::max(d.BestRound, 1);
    // With 0 balls the launcher's stream would fire nothing, so no ball could return and the round
    // would never end.
    d.BallsCount = std::max(d.BallsCount, 1);
    d.Score = std::max(d.Score, 0);
    d.HighScore = std::max(d.HighScore, 0);
    d.Playtime = std::max(d.Playtime, 0);
}

}  // namespace

// Builds the board that TryLoadSave passes to the storage as the fallback for the item record. The
// row {Cube, 2, 9, 2} becomes a cube at (2, 0, 9) with health 2.
std::vector<ItemData> GameProgressBricksBreaker::DefaultItemData() {
    struct Row {
        ItemType type;
        float x, z;
        int health;
    };
    // kind, x, z, health (-1: none)
    static const Row rows[] = {
        {ItemType::PickupableBall, 4, 8, -1},
        {ItemType::Cube, 2, 8, 1},
        {ItemType::Cube, 3, 8, 1},
        {ItemType::Cube, 5, 8, 1},
        {ItemType::Cube, 2, 9, 2},
        {ItemType::Cube, 5, 9, 2},
        {ItemType::Cube, 2, 10, 3},
        {ItemType::Cube, 5, 10, 3},
        {ItemType::Cube, 2, 11, 4},
        {ItemType::Cube, 5, 11, 4},
        {ItemType::Cube, 0, 11, 4},
        {ItemType::Cube, 7, 11, 4},
        {ItemType::Cube, 2, 12, 5},
        {ItemType::Cube, 5, 12, 5},
        {ItemType::Bomb, 3, 12, -1},
        {ItemType::Bomb, 4, 12, -1},
        {ItemType::Cube, 3, 13, 5},
        {ItemType::Cube, 4, 13, 5},
        {ItemType::Cylinder, 2, 13, 5},
        {ItemType::Cylinder, 5, 13, 5},
        {ItemType::Cube, 1, 15, 5},
        {ItemType::Cube, 3, 15, 5},
        {ItemType::Cube, 5, 15, 5},
        {ItemType::Cube, 7, 15, 5},
    };
    std::vector<ItemData> out;
    out.reserve(std::size(rows));
    for (const Row& r : rows) out.emplace_back(r.type, engine::Vec3(r.x, 0, r.z), r.health);
    return out;
}

void GameProgressBricksBreaker::OnCreated() {
    // Has to be filled before TryLoadSave hands it to the storage.
    _defaultItemData = DefaultItemData();
}

void GameProgressBricksBreaker::OnBecameActive() {
    _addingScore = Cube::AddingScoreEvent.Subscribe([this](int score) { OnAddingScore(score); });
    _gameOver = AlongZMover::GameOverEvent.Subscribe([this] { OnGameOver(); });
    // The game logic raises this once the new line is on the board, which makes it the regular
    // moment to save.
    _roundCompleted = GameLogicBricksBreaker::RoundComplitedEvent.Subscribe(
        [this](int, int) { OnRoundCompleted(); });
    _minuteTicked = AnalyticsManager::MinuteTickedEvent.Subscribe([this] { OnMinuteTicked(); });
}

void GameProgressBricksBreaker::OnBecameInactive() {
    _addingScore.Reset();
    _gameOver.Reset();
    _roundCompleted.Reset();
    _minuteTicked.Reset();
}

// Without a generator RestoreBoard logs an error and places nothing, so this has to run before
// TryLoadSave.
void GameProgressBricksBreaker::Init(ItemsGenerator& generator) {
    _generator = &generator;
}

// Every write is announced, also one that leaves the value as it was.
void GameProgressBricksBreaker::Store(int& field, engine::Event<int>& changed, int value) {
    // Written before the event is raised, so a listener that calls the getter already sees the new
    // value.
    field = value;
    changed.Raise(value);
}
void GameProgressBricksBreaker::SetScore(int v) {
    Store(_gameDataBricksBreaker.Score, ScoreChangedEvent, v);
}
void GameProgressBricksBreaker::SetHighScore(int v) {
    Store(_gameDataBricksBreaker.HighScore, HighScoreChangedEvent, v);
}
void GameProgressBricksBreaker::SetRound(int v) {
    Store(_gameDataBricksBreaker.Round, RoundChangedEvent, v);
}
void GameProgressBricksBreaker::SetBestRound(int v) {
    Store(_gameDataBricksBreaker.BestRound, BestRoundChangedEvent, v);
}
void GameProgressBricksBreaker::SetBallsCount(int v) {
    Store(_gameDataBricksBreaker.BallsCount, BallsCountChangedEvent, v);
}

// The result tells whether a progress record was there, not whether it could be read. An
// unreadable one still returns true, and the caller then learns from IsGameOver whether to start
// over.
bool GameProgressBricksBreaker::TryLoadSave() {
    const bool exists = SaveStorage::Exists(kRecordId);
    // The storage logs an unreadable record (and keeps a copy of it); nothing to add here.
    const auto loaded = SaveStorage::TryLoad<GameDataBricksBreaker>(kRecordId, kRecordEncrypt);
    GameDataBricksBreaker data = loaded.value_or(GameDataBricksBreaker{});
    _itemData = SaveStorage::Load<std::vector<ItemData>>(kItemsId, _defaultItemData, kItemsEncrypt);
    // A damaged progress record alone does not throw an intact board away: the board plays
    // on from the default round and score; with no board left a new game starts.
    if (exists && !loaded && _itemData.empty()) data.IsGameOver = true;
    // Done before the data is stored, so neither the getters nor the events below show a value
    // under its floor.
    Sanitize(data);
    _gameDataBricksBreaker = data;
    RestoreBoard();

    // The values are already in place; the setters run again only to raise their events, so
    // listeners take over the loaded numbers.
    SetScore(data.Score);
    SetHighScore(data.HighScore);
    SetRound(data.Round);
    SetBestRound(data.BestRound);
    SetBallsCount(data.BallsCount);
    return exists;
}

void GameProgressBricksBreaker::RestoreBoard() {
    ItemsGenerator* generator = _generator.Get();
    if (!generator) {
        engine::Log::Error("bricks progress: no item generator; the saved board stays empty");
        return;
    }
    int skipped = 0;
    for (const ItemData& record : _itemData) {
        // Records are plain JSON: one off the board or with a broken health is dropped alone.
        if (!generator->IsOnBoard(record.Position()) || record.Health() < -1) {
            // For example, a health of -2 is skipped while -1, the mark for "none", is accepted;
            // the other records still load.
            ++skipped;
            continue;
        }
        generator->SpawnFromData(record);
    }
    if (skipped > 0)
        engine::Log::Warning(std::string(kItemsId) + ": " + engine::FormatInt(skipped) +
                             " item record(s) off the board or with a health below -1 skipped");
}

void GameProgressBricksBreaker::AddRound() {
    SetRound(SaturatingAdd(Round(), 1));
    // Compared after the increase: with round and best both at 7, the two become 8, while a best
    // of 12 stays and raises no event.
    if (BestRound() < Round()) SetBestRound(Round());
}

void GameProgressBricksBreaker::AddBalls(int value) {
    // A turn without pick-ups passes 0, which changes nothing and raises no event.
    if (value > 0) SetBallsCount(SaturatingAdd(BallsCount(), value));
}

// BestRound and Playtime are carried over into the new game; the other numbers are reset.
void GameProgressBricksBreaker::StartNewGame() {
    SetHighScore(0);
    SetScore(0);
    SetBallsCount(1);
    SetRound(1);
    // Stays true until the first round is completed, so a game left before that is started afresh
    // on the next load.
    _gameDataBricksBreaker.IsGameOver = true;
    // Save() is not used here: on a restart the generator is reset only after this call, so
    // collecting its active items now would store the old board in the new game.
    _itemData.clear();
    SaveStorage::Save(kRecordId, _gameDataBricksBreaker, kRecordEncrypt);
    SaveStorage::Save(kItemsId, _itemData, kItemsEncrypt);
}

void GameProgressBricksBreaker::OnAddingScore(int score) {
    if (score > 0) SetScore(SaturatingAdd(Score(), score));
    // With score 10 and high score 12, adding 5 lifts both to 15; adding 1 would leave the high
    // score at 12.
    if (HighScore() < Score()) SetHighScore(Score());
}

void GameProgressBricksBreaker::OnRoundCompleted() {
    // Score covers a single round, so HighScore holds the best round score rather than a running
    // total.
    SetScore(0);
    _gameDataBricksBreaker.IsGameOver = false;
    Save();
}

void GameProgressBricksBreaker::OnGameOver() {
    // Set before saving, so that the next load finds a finished game and restarts instead of
    // resuming a lost board.
    _gameDataBricksBreaker.IsGameOver = true;
    Save();
}

void GameProgressBricksBreaker::OnMinuteTicked() {
    // Counted in minutes and changed in memory only; it reaches the record with the next save.
    _gameDataBricksBreaker.Playtime = SaturatingAdd(Playtime(), 1);
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->ReportPlaytime(Playtime(), std::string(kGameTag));
}

void GameProgressBricksBreaker::Save() {
    SaveStorage::Save(kRecordId, _gameDataBricksBreaker, kRecordEncrypt);
    // The list is rebuilt from the items active now. Entries left from the last load or save would
    // otherwise bring destroyed items back and double the remaining ones.
    _itemData.clear();
    if (ItemsGenerator* generator = _generator.Get())
        for (const Item* item : generator->GetActiveItemsList())
            _itemData.push_back(item->GetData());
    SaveStorage::Save(kItemsId, _itemData, kItemsEncrypt);
}

}  // namespace BricksBreaker
