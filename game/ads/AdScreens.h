#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Button;
class Image;
class LocalAdNetwork;
class SceneObject;
class Text;
class World;
}  // namespace engine

// What the player sees of the ad network, drawn with the shell's style: the banner strip
// along the bottom edge (HudLayout::kBannerHeight, which every layout leaves free), the
// full-screen interstitial (a countdown, then a close button), the full-screen rewarded
// ad (a progress bar and a skip button that earns nothing) and the consent question with
// the privacy policy. Moves the network on every frame. While a full-screen ad covers the
// game, game time holds and AdsAgent::FullScreenAdEvent has said true; the ad's sound
// plays at the player's ads volume.
class AdScreens : public engine::Component {
public:
    struct Views {
        engine::SceneObject* banner = nullptr;        // the strip's root
        engine::SceneObject* interstitial = nullptr;  // full-screen views' roots
        engine::SceneObject* rewarded = nullptr;
        engine::SceneObject* consent = nullptr;
        engine::Text* countdown = nullptr;  // "Close in 3 s"
        engine::Button* close = nullptr;    // shown once the countdown ends
        engine::Image* progress = nullptr;  // the rewarded ad's bar, filled 0..1
        engine::Text* rewardIn = nullptr;
        engine::Button* skip = nullptr;
        engine::Button* accept = nullptr;
        engine::Button* decline = nullptr;
        engine::Button* privacy = nullptr;
        engine::AudioSource* sound = nullptr;
    };

    AdScreens(engine::LocalAdNetwork& network, const Views& views);

    bool Covering() const { return _covering; }
    // The ads volume (0.001 .. 1) the ad sound plays at now.
    float SoundLevel() const { return _soundLevel; }

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void Present();
    void SetCovering(bool covering);
    void ApplyVolume();

    engine::LocalAdNetwork& _network;
    Views _views;
    std::vector<engine::Subscription> _bindings;
    bool _covering = false;
    bool _closeShown = false;
    float _soundLevel = 0;
};

// Builds the ad screens on their own canvases (the banner below the shell's dialogs, the
// full-screen views above them) with an AdScreens driving them.
AdScreens& BuildAdScreens(engine::World& world, engine::LocalAdNetwork& network);
