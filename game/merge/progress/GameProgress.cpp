/*
 * Holds the player's record during a game and turns game events into changes of it. Handlers go
 * through setters that store a value and raise its change event. OnCreated picks the single agent,
 * and OnFirstRun then loads and corrects the record before it announces the values and fills the
 * board. A merge adds score, counts for the combo, and then makes the next block or pays a reward.
 * Save writes record and board together; a restart writes the record alone, deletes the saved
 * board and stops further saves by this object.
 */
#include "game/merge/progress/GameProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/audio/scene/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScenePool.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsConsts.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Block.h"
#include "game/merge/DeadZone.h"
#include "game/merge/Skin.h"
#include "game/merge/Spawner.h"
#include "game/merge/progress/Combo.h"
#include "game/merge/progress/INewBlockPanel.h"
#include "game/merge/progress/ProgressLinks.h"
#include "game/shell/GameLogic.h"

namespace {

// Records can be edited by hand: sums saturate instead of overflowing.
int SaturatingAdd(int a, int64_t b) {
    // Added in 64 bits, where the sum cannot wrap: 2147483640 + 100 is cut to 2147483647 instead
    // of turning negative.
    const int64_t sum = int64_t(a) + b;
    return int(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool Finite(engine::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(engine::Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The record is outside input: values no run can make are brought back in range.
void Sanitize(GameDataZentak& r) {
    bool changed = false;
    auto atLeastZero = [&changed](int& v) {
        if (v < 0) {
            v = 0;
            changed = true;
        }
    };
    for (int* v : {&r.Playtime, &r.Score, &r.HighScore, &r.MaxCombo, &r.DynamiteCount,
                   &r.UniqueBlockCount, &r.DeathCount, &r.UsedDynamite, &r.UsedUnique})
        atLeastZero(*v);
    // The counters above have only a lower limit, but this one is an index, so it must also stay
    // at or below the last entry of the value table.
    const int maxIndex = std::clamp(r.MaxFoundBlockIndex, 0, kNumbersCount - 1);
    if (maxIndex != r.MaxFoundBlockIndex) {
        r.MaxFoundBlockIndex = maxIndex;
        changed = true;
    }
    if (changed)
        engine::Log::Warning(
            "GameProgress: the progress record held values out of range; they were corrected");
}

IMergeGameServices* GameServices() {
    return GameServicesHandlerLink::Instance();
}

}  // namespace

GameProgress::GameProgress(Spawner* spawner) : GameProgress(spawner, Settings{}) {}

GameProgress::GameProgress(Spawner* spawner, Settings settings)
    : _spawner(spawner),
      _rewardClip(std::move(settings.rewardClip)),
      _encodeData(settings.encodeData) {}

void GameProgress::SetNewBlockPanel(engine::Component* panel) {
    // A component of the wrong type is logged but still stored; NewBlockPanel then gives null and
    // the calls that need the panel are skipped.
    _newBlockPanel = panel;
    if (panel && !dynamic_cast<INewBlockPanel*>(panel))
        engine::Log::Error("GameProgress: the new-value panel link is not a new-value panel");
}

INewBlockPanel* GameProgress::NewBlockPanel() const {
    engine::Component* panel = _newBlockPanel.Get();
    return panel ? dynamic_cast<INewBlockPanel*>(panel) : nullptr;
}

void GameProgress::OnCreated() {
    if (_agent && !_agent.Is(this)) {
        // The other callbacks test this flag, so a duplicate neither subscribes, loads nor saves
        // if they still run before its object is gone. Without it a second record could overwrite
        // the first.
        _isDuplicate = true;
        GetWorld().Destroy(Owner());
        return;
    }
    _agent = this;
    _audioSource = GetComponent<engine::AudioSource>();
}

void GameProgress::OnBecameActive() {
    if (_isDuplicate) return;
    _subscriptions.push_back(Block::BlocksCollidedEvent.Subscribe(
        [this](int index, engine::Vec3 position) { OnBlocksCollided(index, position); }));
    _subscriptions.push_back(DeadZone::GameOverEvent.Subscribe([this] { OnGameOver(); }));
    _subscriptions.push_back(
        AnalyticsManager::MinuteTickedEvent.Subscribe([this] { OnMinuteTicked(); }));
    _subscriptions.push_back(GameLogic::MainMenuExitEvent.Subscribe([this] { Save(); }));
    _subscriptions.push_back(
        GameLogic::ClickRestartGameEvent.Subscribe([this] { OnClickRestartGame(); }));
}

void GameProgress::OnBecameInactive() {
    // Clearing the list ends the subscriptions, so becoming active again does not make a merge
    // count twice.
    _subscriptions.clear();
}

void GameProgress::Load() {
    _progressData =
        SaveStorage::Load<GameDataZentak>(SaveIds::GameDataZentak, GameDataZentak{}, _encodeData);
    // Must come before the values are used: the setters pass them on to listeners as they are.
    Sanitize(_progressData);
    _blocksData = SaveStorage::Load<std::vector<BlockData>>(SaveIds::ZentakBlocksData, {},
                                                            SaveIds::ZentakBlocksDataEncrypt);
}

void GameProgress::OnFirstRun() {
    if (_isDuplicate) return;
    Load();
    if (Spawner* spawner = _spawner.Get()) {
        // No saved blocks means a new game, which is also the state a restart leaves behind by
        // deleting the board.
        if (_blocksData.empty()) {
            spawner->PlaceBlocksFromTemplate();
        } else {
            // The launcher refuses (and logs) snapshots that cannot be blocks.
            for (const BlockData& data : _blocksData) spawner->CreateBlockFromSave(data);
            // Save leaves out the block on the launch position, so a restored board needs a new
            // one there.
            spawner->SetNewBlockAtStart();
        }
    } else {
        engine::Log::Error("GameProgress: no launcher, the board stays empty");
    }
    UpdateMaxBlockValue();
    // Each event once with the loaded value.
    SetScore(_progressData.Score);
    // The setters do not compare old and new values, so listeners get their event even when the
    // loaded value equals the default.
    SetHighScore(_progressData.HighScore);
    SetMaxFoundBlockIndex(_progressData.MaxFoundBlockIndex);
    SetDynamiteCount(_progressData.DynamiteCount);
    SetUniqueBlockCount(_progressData.UniqueBlockCount);
}

void GameProgress::SetScore(int value) {
    // Raised before the store because the event carries both the old and the new score. A listener
    // that reads the record during this event still finds the old score, unlike in the setters
    // below, which store first.
    ScoreChangedEvent.Raise(_progressData.Score, value);
    _progressData.Score = value;
}

void GameProgress::SetHighScore(int value) {
    _progressData.HighScore = value;
    HighScoreChangedEvent.Raise(value);
}

void GameProgress::SetMaxFoundBlockIndex(int value) {
    _progressData.MaxFoundBlockIndex = value;
    MaxFoundBlockIndexChangedEvent.Raise(value);
}

void GameProgress::SetDynamiteCount(int value) {
    _progressData.DynamiteCount = value;
    DynamiteChangedEvent.Raise(value);
}

void GameProgress::SetUniqueBlockCount(int value) {
    _progressData.UniqueBlockCount = value;
    UniqueChangedEvent.Raise(value);
}

void GameProgress::UpdateMaxBlockValue() {
    if (INewBlockPanel* panel = NewBlockPanel())
        panel->UpdateMaxBlockValue(_progressData.MaxFoundBlockIndex);
}

void GameProgress::AddScore(int score) {
    SetScore(SaturatingAdd(_progressData.Score, score));
    // Compared after the new score is stored. Equalling the best score changes nothing; only
    // passing it raises the event and informs the services.
    if (_progressData.HighScore < _progressData.Score) {
        SetHighScore(_progressData.Score);
        if (IMergeGameServices* services = GameServices())
            services->NewHighScore(_progressData.HighScore);
    }
}

void GameProgress::OnBlocksCollided(int index, engine::Vec3 position) {
    // The index is used to look up the value table below, so a bad one must stop here, before
    // score or combo change.
    if (index < 0 || index >= kNumbersCount) {
        engine::Log::Warning("GameProgress: a merge of value index " + engine::FormatInt(index) +
                             " is outside the value table; ignored");
        return;
    }
    // Twice the merged value, which is the value of the block made: merging 8192 adds 16384.
    AddScore(2 * Skin::Numbers()[static_cast<size_t>(index)]);
    Combo::CheckCombo();
    const int next = index + 1;
    // A merge of the last value still earns score and counts for the combo, but has no next value
    // to make.
    if (next >= kNumbersCount) return;
    // A new highest value opens the panel from kPanelFromIndex on. A value that is not a new
    // highest opens it only from kPanelAlwaysFromIndex on.
    if (next > _progressData.MaxFoundBlockIndex) {
        SetMaxFoundBlockIndex(next);
        if (next >= kPanelFromIndex) StartRoutine(ShowPanelLater(next));
    } else if (next >= kPanelAlwaysFromIndex) {
        StartRoutine(ShowPanelLater(next));
    }
    // The 16384 block is never made: its two 8192 blocks vanish and pay a reward instead.
    if (next == kNumbersCount - 1) {
        if (engine::Random::Range(0, 2) == 1)
            ChangeDynamiteCount(kMaxValueReward);
        else
            ChangeUniqueBlockCount(kMaxValueReward);
        return;
    }
    if (Spawner* spawner = _spawner.Get()) spawner->CreateNewBlock(next, position);
}

engine::Routine GameProgress::ShowPanelLater(int index) {
    co_await engine::WaitSeconds{kPanelDelay};
    // Openings queue: each waits until the panel showing before it has closed.
    co_await engine::WaitWhile{[this] {
        // Looked up again at each check because the panel may disappear during the wait. With no
        // panel the wait ends and nothing is shown.
        engine::Component* panel = _newBlockPanel.Get();
        return panel && panel->Owner().ActiveSelf();
    }};
    if (INewBlockPanel* panel = NewBlockPanel()) panel->ShowFoundNewBlock(index);
}

void GameProgress::PlayReward() {
    if (_audioSource && _rewardClip) _audioSource->PlayOneShot(_rewardClip);
}

// A positive value is a gain, with pop-up and sound; a negative one is a use and adds to the used
// total. Zero just raises the change event and saves.
void GameProgress::ChangeDynamiteCount(int value) {
    SetDynamiteCount(SaturatingAdd(_progressData.DynamiteCount, value));
    if (value < 0) {
        // Widened before the minus sign, because the negative of the lowest int does not fit in an
        // int.
        _progressData.UsedDynamite = SaturatingAdd(_progressData.UsedDynamite, -int64_t(value));
        if (IMergeGameServices* services = GameServices())
            services->UsedDynamite(_progressData.UsedDynamite);
        if (_progressData.IsFirstUseDynamite) {
            // The flag is part of the record, so the save below makes the event a one-time report
            // across runs too.
            _progressData.IsFirstUseDynamite = false;
            Analytics::LogEvent("first_use_dynamite");
        }
    } else if (value > 0) {
        if (IPopUpEnabler* popUps = PopUpEnablerLink::Instance()) popUps->ShowDynamitePopUp(value);
        PlayReward();
    }
    // Saved at once, so a dynamite that was used or won is not undone if the app closes before
    // another save.
    Save();
}

// Works like ChangeDynamiteCount, with its own used total but no first-use event.
void GameProgress::ChangeUniqueBlockCount(int value) {
    SetUniqueBlockCount(SaturatingAdd(_progressData.UniqueBlockCount, value));
    if (value < 0) {
        _progressData.UsedUnique = SaturatingAdd(_progressData.UsedUnique, -int64_t(value));
        if (IMergeGameServices* services = GameServices())
            services->UsedUnique(_progressData.UsedUnique);
    } else if (value > 0) {
        if (IPopUpEnabler* popUps = PopUpEnablerLink::Instance()) popUps->ShowUniquePopUp(value);
        PlayReward();
    }
    Save();
}

void GameProgress::OnMinuteTicked() {
    // Changed in memory only; the minute reaches storage with the next save.
    _progressData.Playtime = SaturatingAdd(_progressData.Playtime, 1);
    if (AnalyticsManager* manager = AnalyticsManager::Instance())
        manager->ReportPlaytime(_progressData.Playtime, std::string(kGameTag));
}

void GameProgress::OnGameOver() {
    Analytics::LogEvent(AnalyticsConsts::Event_GameOver(), _progressData.Score);
}

void GameProgress::OnClickRestartGame() {
    // A second click while the scene is still being reloaded must not clear and report the game
    // again.
    if (_restarted || _isDuplicate) return;
    // Best score, longest combo, playtime and bonus counts are kept; only what belongs to the
    // finished game goes back to 0.
    _progressData.DeathCount = 0;
    SetMaxFoundBlockIndex(0);
    SetScore(0);
    // Written directly, since Save would also store the board that is being given up.
    SaveStorage::Save(SaveIds::GameDataZentak, _progressData, _encodeData);
    SaveStorage::Delete(SaveIds::ZentakBlocksData);
    // Saving the old board again (a bonus or a reward before the scene is gone) would bring
    // it back in the new game.
    _restarted = true;
    Analytics::LogEvent(AnalyticsConsts::Event_StartNewGame(), _progressData.HighScore);
    if (GameLogic* shell = GameLogic::Instance())
        shell->ReloadScene();
    else
        engine::Log::Warning("GameProgress: no shell to reload the game scene");
}

void GameProgress::OnAppPause(bool paused) {
    // Only going into the background saves, not coming back, and only once game time has passed
    // kBackgroundSaveAfter.
    if (paused && engine::Time::Now() > kBackgroundSaveAfter) Save();
}

void GameProgress::Save() {
    if (_restarted || _isDuplicate) return;
    SaveStorage::Save(SaveIds::GameDataZentak, _progressData, _encodeData);
    // The board is rebuilt from the live clones at each save, so blocks merged away since the last
    // one drop out.
    _blocksData.clear();
    if (Spawner* spawner = _spawner.Get()) {
        for (engine::SceneObject* clone : spawner->Pool().HandedOutAll()) {
            // A clone can be handed out and yet switched off; it is not on the board and must not
            // come back after loading.
            if (!clone->ActiveSelf()) continue;
            const Block* block = clone->GetComponent<Block>();
            if (!block) continue;
            BlockData data = block->GetBlockData();
            // The block waiting to be shot is left out because OnFirstRun puts a new one there
            // after restoring the others.
            if (data.IsOnTheStart()) continue;
            // One bad snapshot would make the whole set unsaveable.
            if (!Finite(data.Position()) || !Finite(data.Rotation())) continue;
            _blocksData.push_back(data);
        }
    }
    SaveStorage::Save(SaveIds::ZentakBlocksData, _blocksData, SaveIds::ZentakBlocksDataEncrypt);
}
