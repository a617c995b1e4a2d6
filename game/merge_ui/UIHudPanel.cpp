/*
 * Passes the two video offers on to the advertising agent and switches on the game-services
 * buttons at the first run. The agent is looked up again at each press, so a missing one costs no
 * more than a log line.
 */
#include "game/merge_ui/UIHudPanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/merge/progress/ProgressLinks.h"
#include "game/shell/AdsAgent.h"

void UIHudPanel::OnFirstRun() {
    if (engine::SceneObject* buttons = _gameServicesButtons.Get()) buttons->SetActive(true);
}

void UIHudPanel::AddDynamiteForVideo() {
    if (IAdsAgent* ads = AdsAgent::Get())
        ads->AddDynamiteForVideo();
    else
        engine::Log::Info("UIHudPanel: no advertising, no dynamite for a video");
}

void UIHudPanel::AddUniqueBlockForVideo() {
    if (IAdsAgent* ads = AdsAgent::Get())
        ads->AddUniqueBlockForVideo();
    else
        engine::Log::Info("UIHudPanel: no advertising, no wildcard block for a video");
}
