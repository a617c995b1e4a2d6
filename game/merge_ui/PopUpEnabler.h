#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/merge/progress/ProgressLinks.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

// The merge scene's pop-up switchboard: flashes gained dynamite and wildcard blocks, the
// running combo, the no-ad notice and a diagnostic text. It only shows pop-ups; they hide
// themselves or are closed by their own buttons. One per scene.
class PopUpEnabler : public engine::Component, public IPopUpEnabler {
public:
    struct Views {
        engine::SceneObject* dynamitePopUp = nullptr;
        engine::Text* dynamitePopUpText = nullptr;
        engine::SceneObject* uniquePopUp = nullptr;
        engine::Text* uniquePopUpText = nullptr;
        engine::SceneObject* adsErrorPopUp = nullptr;
        engine::Text* comboTitleText = nullptr;
        engine::Text* comboNumberText = nullptr;
        engine::SceneObject* forTestPopUp = nullptr;
        engine::Text* forTestPopUpText = nullptr;
    };
    static constexpr float kComboCountTime = 0.2f;  // s of game time

    explicit PopUpEnabler(const Views& views);

    // The live switchboard; none while no game scene is up.
    static PopUpEnabler* Instance() { return _instance.Get(); }

    void ShowDynamitePopUp(int value) override;
    void ShowUniquePopUp(int value) override;
    // Left as it is when already showing.
    void ShowAdsErrorPopUp() override;
    // Counts the combo up from 0.
    void ShowCombo(int value) override;
    void HideCombo() override;
    void ShowTestPopUp(const std::string& text) override;

protected:
    void OnCreated() override;

private:
    static void Show(const engine::Ref<engine::SceneObject>& view);

    static inline engine::Ref<PopUpEnabler> _instance;

    engine::Ref<engine::SceneObject> _dynamitePopUp;
    engine::Ref<engine::Text> _dynamitePopUpText;
    engine::Ref<engine::SceneObject> _uniquePopUp;
    engine::Ref<engine::Text> _uniquePopUpText;
    engine::Ref<engine::SceneObject> _adsErrorPopUp;
    engine::Ref<engine::Text> _comboTitleText;
    engine::Ref<engine::Text> _comboNumberText;
    engine::Ref<engine::SceneObject> _forTestPopUp;
    engine::Ref<engine::Text> _forTestPopUpText;
};
