#pragma once
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/merge/IGameProgress.h"

class INewBlockPanel;
class Spawner;
namespace engine {
class AudioSource;
}

// The merge game's bookkeeper, one per game scene. Loads the progress record and the saved
// board when the scene starts, scores every merge, keeps the high score, the run's largest
// value, the stocks and the first-use flags, counts minutes played, saves at its save
// moments (stock changes, leaving for the menu, going to the background) and resets the run
// on restart. Its events feed the HUD.
class GameProgress : public engine::Component, public IGameProgress {
public:
    struct Settings {
        bool encodeData = true;           // store the progress record encrypted
        engine::AudioClipPtr rewardClip;  // played when dynamite or wildcards are gained
    };
    static constexpr std::string_view kGameTag = "Zentak";  // playtime reports
    static constexpr int kMaxValueReward = 5;        // dynamite or wildcards paid for a 16384
    static constexpr int kPanelFromIndex = 4;        // a new largest value opens the panel from 32
    static constexpr int kPanelAlwaysFromIndex = 7;  // every merge making 256 or more opens it
    static constexpr float kPanelDelay = 0.5f;       // s of game time before the panel opens
    static constexpr double kBackgroundSaveAfter = 5;  // s of game time since the app started

    explicit GameProgress(Spawner* spawner);
    GameProgress(Spawner* spawner, Settings settings);
    void SetNewBlockPanel(engine::Component* panel);  // a component that implements INewBlockPanel

    // The live progress component; none while no game scene is up.
    static GameProgress* Agent() { return _agent.Get(); }

    // (old, new) on every score write, before the record changes.
    static inline engine::Event<int, int> ScoreChangedEvent;
    // After the record changes.
    static inline engine::Event<int> HighScoreChangedEvent;
    static inline engine::Event<int> MaxFoundBlockIndexChangedEvent;
    static inline engine::Event<int> DynamiteChangedEvent;
    static inline engine::Event<int> UniqueChangedEvent;

    // IGameProgress: the launcher reads the record and charges the stocks (-1); rewards add.
    const GameDataZentak& ProgressData() const override { return _progressData; }
    void ChangeDynamiteCount(int value) override;
    void ChangeUniqueBlockCount(int value) override;

    // The first-empty-block hint was followed.
    void FirstEmptyBlockDynamiteUsed() { _progressData.IsFirstEmptyBlock = false; }
    void ChangeCombo(int combo) { _progressData.MaxCombo = combo; }
    // Shows the run's largest value on the new-value panel without opening it.
    void UpdateMaxBlockValue();
    // Resets the run and has the shell reload the scene; stocks and records carry over.
    void OnClickRestartGame();
    // Writes the progress record and the board.
    void Save();

    int Score() const { return _progressData.Score; }
    int HighScore() const { return _progressData.HighScore; }
    int MaxFoundBlockIndex() const { return _progressData.MaxFoundBlockIndex; }
    int DynamiteCount() const { return _progressData.DynamiteCount; }
    int UniqueBlockCount() const { return _progressData.UniqueBlockCount; }
    int MaxCombo() const { return _progressData.MaxCombo; }
    bool IsFirstEmptyBlock() const { return _progressData.IsFirstEmptyBlock; }
    int Playtime() const { return _progressData.Playtime; }
    // The board as last saved or loaded.
    const std::vector<BlockData>& BlocksData() const { return _blocksData; }

protected:
    void OnCreated() override;
    void OnFirstRun() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnAppPause(bool paused) override;

private:
    void Load();
    void SetScore(int value);
    void SetHighScore(int value);
    void SetMaxFoundBlockIndex(int value);
    void SetDynamiteCount(int value);
    void SetUniqueBlockCount(int value);
    void AddScore(int score);
    void OnBlocksCollided(int index, engine::Vec3 position);
    void OnGameOver();
    void OnMinuteTicked();
    void PlayReward();
    INewBlockPanel* NewBlockPanel() const;
    engine::Routine ShowPanelLater(int index);

    static inline engine::Ref<GameProgress> _agent;

    engine::Ref<engine::Component> _newBlockPanel;
    GameDataZentak _progressData;
    engine::Ref<Spawner> _spawner;
    engine::AudioClipPtr _rewardClip;
    engine::AudioSource* _audioSource = nullptr;
    bool _encodeData = true;
    std::vector<BlockData> _blocksData;
    bool _isDuplicate = false;
    bool _restarted = false;  // the board is deleted: this instance writes nothing more
    std::vector<engine::Subscription> _subscriptions;
};
