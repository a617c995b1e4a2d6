#include "game/merge_ui/UIHudPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "game/merge/progress/ProgressLinks.h"

void UIHudPanel::OnFirstRun() {
    if (engine::SceneObject* buttons = _gameServicesButtons.Get()) buttons->SetActive(true);
}

void UIHudPanel::AddDynamiteForVideo() {
    if (IMergeAds* ads = AdsMainLink::Agent())
        ads->AddDynamiteForVideo();
    else
        engine::Log::Info("UIHudPanel: no advertising, no dynamite for a video");
}

void UIHudPanel::AddUniqueBlockForVideo() {
    if (IMergeAds* ads = AdsMainLink::Agent())
        ads->AddUniqueBlockForVideo();
    else
        engine::Log::Info("UIHudPanel: no advertising, no wildcard block for a video");
}
