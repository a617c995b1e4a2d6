#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class AudioSourceState;
class AudioWorld;
}  // namespace engine

// Which loop plays where, and how.
struct MusicPlayerDef {
    std::string menu;                  // clip of the main menu
    std::map<int, std::string> games;  // clip of each game, by the game scene's build index
    std::string group = "Music";       // mixer group the loops play through
    float volume = 0.8f;               // linear source volume at full fade level, 0..1
    float fadeSeconds = 0.75f;         // s of real time a fade in or out takes
};

// The app's music: the menu loop, the merge game's (build index 1), the bricks game's (2).
MusicPlayerDef DefaultMusic();

// The shell's music, on the boot scene for the whole run. Plays the menu loop while the main
// menu is up and a game's own loop from when the game is chosen until the player leaves it
// (a restart keeps it going); silence while the boot is still loading and while a
// full-screen ad covers the game (AdsAgent::FullScreenAdEvent). Every change fades the old
// loop out and the new one in over `fadeSeconds` of real time, so fades go on while game
// time is paused; a loop wanted again while it still fades out fades back in from where it
// is. Without a GameLogic the menu loop plays; without audio it does nothing.
class MusicPlayer : public engine::Component {
public:
    MusicPlayer();
    explicit MusicPlayer(MusicPlayerDef def);
    ~MusicPlayer() override;

    const MusicPlayerDef& Def() const { return _def; }
    // The loop that should be heard now; empty for silence.
    const std::string& Wanted() const { return _wanted; }
    // The loops sounding now (fading in, at full level or fading out), oldest first.
    std::vector<std::string> Sounding() const;
    // Fade level 0..1 of the loop `clip` now; 0 when it does not sound.
    float FadeLevel(std::string_view clip) const;
    bool AdCovering() const { return _adCovering; }

protected:
    void OnCreated() override;
    void OnFirstRun() override;
    void OnFrame() override;
    void OnBecameInactive() override;
    void OnDestroyed() override;

private:
    struct Track {
        std::string clip;
        std::unique_ptr<engine::AudioSourceState> source;
        float level = 0;  // fade level 0..1
    };
    std::string WantedNow();
    engine::AudioClipPtr ClipNamed(const std::string& name);
    void Announce(const std::string& next) const;  // one log line per change
    void Start(const std::string& clip);
    void Advance(float seconds);
    void StopAll();

    MusicPlayerDef _def;
    engine::AudioWorld* _audio = nullptr;
    std::map<std::string, engine::AudioClipPtr, std::less<>> _clips;  // null: not in the bank
    std::vector<Track> _tracks;
    std::set<int> _unscored;  // game scenes without a loop of their own, logged once
    std::string _wanted;
    bool _adCovering = false;
    engine::Subscription _adEvent;
};
