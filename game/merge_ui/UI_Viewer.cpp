/*
 * Turns progress events into label text while the component is active, and passes button presses
 * on to the game services and the skin manager. The subscriptions are made on activation and
 * dropped on deactivation, so an inactive view leaves its labels alone. Services and skin manager
 * are looked up at each press, which lets them appear or go away while the view lives.
 */
#include "game/merge_ui/UI_Viewer.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/ui/Text.h"
#include "game/merge/SkinManager.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge/progress/ProgressLinks.h"
#include "game/merge_ui/CountingLabel.h"

UI_Viewer::UI_Viewer(const Labels& labels)
    : _scoreText(labels.scoreText),
      _dynamiteCountText(labels.dynamiteCountText),
      _uniqueBlockCountText(labels.uniqueBlockCountText) {}

void UI_Viewer::OnBecameActive() {
    _scoreChanged = GameProgress::ScoreChangedEvent.Subscribe([this](int oldValue, int newValue) {
        // The label is resolved at each event, and an absent one is skipped without affecting the
        // other two.
        if (engine::Text* text = _scoreText.Get())
            CountLabel(*text, oldValue, newValue, kScoreCountTime, CounterFormat::Grouped, true);
    });
    _dynamiteChanged = GameProgress::DynamiteChangedEvent.Subscribe([this](int value) {
        if (engine::Text* text = _dynamiteCountText.Get()) text->SetText(engine::FormatInt(value));
    });
    _uniqueChanged = GameProgress::UniqueChangedEvent.Subscribe([this](int value) {
        if (engine::Text* text = _uniqueBlockCountText.Get())
            text->SetText(engine::FormatInt(value));
    });
}

void UI_Viewer::OnBecameInactive() {
    _scoreChanged.Reset();
    _dynamiteChanged.Reset();
    _uniqueChanged.Reset();
}

void UI_Viewer::ShowLeaderboard() {
    if (IMergeGameServices* services = GameServicesHandlerLink::Instance())
        services->ShowLeaderboards();
    else
        engine::Log::Info("UI_Viewer: no game services, no leaderboards to show");
}

void UI_Viewer::ShowAchievements() {
    if (IMergeGameServices* services = GameServicesHandlerLink::Instance())
        services->ShowAchievements();
    else
        engine::Log::Info("UI_Viewer: no game services, no achievements to show");
}

void UI_Viewer::NextSkin() {
    // Without a skin manager the press does nothing and, unlike the two above, logs nothing.
    if (SkinManager* skins = SkinManager::Instance()) skins->NextSkin();
}
