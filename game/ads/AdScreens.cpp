/*
 * Builds the advert views on canvases of their own and keeps them in step with the ad network.
 * BuildAdScreens creates the banner, interstitial, rewarded and consent views and hands pointers
 * to their controls to one AdScreens component. Each frame the component advances the network, and
 * Present then shows, hides and fills the views from the network's state. The close, skip and
 * answer buttons only call the network, so what the player sees changes in a later Present. While
 * a full-screen ad is up, SetCovering holds the game pause, plays the ad sound and tells listeners
 * through FullScreenAdEvent.
 */
#include "game/ads/AdScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/AdsAgent.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/Settings.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"
#include "game/shell/sounds/GameSounds.h"

namespace ui = engine::ui;
using engine::AdFormat;
using engine::Vec2;

namespace {

// Above the shell's panels and dialogs (the banner stays below them), below the focus ring.
constexpr int kBannerSortOrder = 55;
// Both full-screen ads can share one order, because a presented ad has a single format and so at
// most one of the two views is active.
constexpr int kFullScreenSortOrder = 85;
constexpr int kConsentSortOrder = 86;

// Canvas units; the full-screen views fit a 720 x 720 canvas inside the safe margins.
constexpr Vec2 kCreative{600, 300};
// Offsets run from the centre, y upwards. The creative spans -110 to 190, the status line -158 to
// -122, the bar -196 to -174 and the button -300 to -224, so nothing overlaps; check these spans
// when changing a size.
constexpr float kCreativeY = 40;
constexpr Vec2 kStatusSize{560, 36};
constexpr float kStatusY = -140;
constexpr Vec2 kBarSize{560, 22};
constexpr float kBarY = -185;
constexpr Vec2 kActionSize{340, 76};
constexpr float kActionY = -262;
constexpr Vec2 kConsentCard{660, 600};
// With centres at x -155 and 155 the two answers span -300 to -10 and 10 to 300, which leaves a
// gap of 20 inside the 660 wide card.
constexpr Vec2 kAnswerSize{290, 76};

constexpr engine::Color kCreativeColor{0.22f, 0.76f, 0.70f, 1};
constexpr float kBannerTagWidth = 130;
constexpr engine::Color kBannerColor{0.05f, 0.06f, 0.12f, 0.96f};

engine::Text& Label(engine::Transform& parent, const char* name, const engine::RectLayout& layout,
                    const char* term, float size, engine::Color color = ShellStyle::kTextLight) {
    engine::Text& text =
        ui::CreateText(parent, {.name = name, .layout = layout, .fontSize = size, .color = color});
    return Localize(text, term);
}

// A full-screen view over everything but the consent question: it takes every press.
engine::Transform& FullScreen(engine::World& world, const char* name, int sortOrder) {
    engine::Canvas& canvas = CreateShellCanvas(world, name, sortOrder);
    // Unlike the pictures placed on top of it, the backdrop does not switch raycastTarget off: it
    // is the part that catches the presses.
    ui::CreateImage(
        canvas.GetTransform(),
        {.name = "Backdrop", .layout = ui::Stretch(), .color = ShellStyle::kBackground});
    return canvas.GetTransform();
}

// The advertiser's picture: the network's own sample creative.
void Creative(engine::Transform& root, const char* titleTerm) {
    Label(root, "Title",
          ui::Pinned({0.5f, 1}, {HudLayout::kShortSide - 4 * HudLayout::kSafeMargin, 48},
                     {0, -HudLayout::kTopStrip}),
          titleTerm, 34, ShellStyle::kTextMuted);
    engine::Image& card = ui::CreateImage(root, {.name = "Creative",
                                                 .layout = ui::Centered(kCreative, {0, kCreativeY}),
                                                 .color = kCreativeColor,
                                                 .sprite = "rounded",
                                                 .raycastTarget = false});
    engine::Transform& t = card.Owner().GetTransform();
    // Measured from the card's centre, the headline spans y 15 to 105 and the body -105 to -5,
    // within the card's -150 to 150.
    Label(t, "Headline", ui::Centered({kCreative.x - 40, 90}, {0, 60}), "Ads.Creative.Headline",
          56);
    Label(t, "Body", ui::Centered({kCreative.x - 40, 100}, {0, -55}), "Ads.Creative.Body", 28);
}

// The term's text with "{0}" replaced by the whole seconds still to go, rounded up.
std::string WithSeconds(const char* term, double seconds) {
    std::string text = engine::Tr(term);
    // Rounding up keeps the count at 1 until the time is really over: 4.2 gives 5, 0.3 gives 1 and
    // 0 gives 0. Callers clamp negative values to 0 first.
    const std::string number = engine::FormatInt(static_cast<int64_t>(std::ceil(seconds)));
    const size_t at = text.find("{0}");
    // A translation that lacks the placeholder still shows the number, appended at its end.
    if (at == std::string::npos) return text + " " + number;
    // 3 is the length of "{0}"; only the first placeholder is replaced.
    return text.replace(at, 3, number);
}

// The smaller second line of a shell button, bound to `term`.
void LocalizeCaption(engine::Button& button, const char* term) {
    // Looks through the button's direct children for a text on an object named "Caption". A button
    // without one is left as it is.
    for (engine::Transform* child : button.Owner().GetTransform().Children())
        if (engine::Text* text = child->Owner().GetComponent<engine::Text>();
            text && child->Owner().Name() == "Caption")
            Localize(*text, term);
}

}  // namespace

// The network is held by reference and must outlive this component.
AdScreens::AdScreens(engine::LocalAdNetwork& network, const Views& views)
    : _network(network), _views(views) {}

void AdScreens::OnCreated() {
    // The builder leaves the views active, so they are hidden here and Present shows what the
    // network asks for. Any pointer in Views may be null; each use tests it first.
    for (engine::SceneObject* view :
         {_views.banner, _views.interstitial, _views.rewarded, _views.consent})
        if (view) view->SetActive(false);
    // Present switches this button on only when the closable state changes, so it has to start out
    // hidden.
    if (_views.close) {
        _views.close->Owner().SetActive(false);
        // The handlers capture this, so their subscriptions are collected in _bindings and dropped
        // in OnDestroyed.
        _bindings.push_back(_views.close->onClick.Subscribe([this] { _network.Close(); }));
    }
    if (_views.skip)
        _bindings.push_back(_views.skip->onClick.Subscribe([this] { _network.Skip(); }));
    if (_views.accept)
        _bindings.push_back(
            _views.accept->onClick.Subscribe([this] { _network.AnswerConsent(true); }));
    if (_views.decline)
        _bindings.push_back(
            _views.decline->onClick.Subscribe([this] { _network.AnswerConsent(false); }));
    if (_views.privacy)
        _bindings.push_back(_views.privacy->onClick.Subscribe([this] {
            // The platform's opener checks the address; a shell never sees it.
            if (!engine::Application::OpenURL(_network.Settings().privacyPolicyUrl))
                engine::Log::Warning("ads: the privacy policy could not be opened");
        }));
    // Follows the setting while an ad is already playing, not just at the next start.
    _bindings.push_back(Settings::ChangedAdsVolumeEvent.Subscribe([this] { ApplyVolume(); }));
    ApplyVolume();
}

void AdScreens::OnDestroyed() {
    // If an ad is still covering the game, this releases the pause and reports the end of the
    // cover; otherwise the hold would outlast its owner. It does nothing when no ad is covering.
    SetCovering(false);
    _bindings.clear();
}

void AdScreens::ApplyVolume() {
    // A NaN or infinity falls back to the default, since clamping cannot repair a NaN.
    const float stored =
        engine::Prefs::GetFloat(Settings::kAdsVolumeKey, Settings::kDefaultAdsVolume);
    // The store is outside input: the same range the settings write.
    _soundLevel = std::isfinite(stored) ? std::clamp(stored, Settings::kMinAdsVolume, 1.0f)
                                        : Settings::kDefaultAdsVolume;
    if (_views.sound) _views.sound->SetVolume(_soundLevel);
}

void AdScreens::SetCovering(bool covering) {
    // Present calls this every frame. Returning when nothing changed keeps Hold and Release
    // paired, avoids restarting the sound and raises the event once per change. Both pause calls
    // must pass the same key, this.
    if (covering == _covering) return;
    _covering = covering;
    if (covering) {
        GamePause::Hold(this);
        ApplyVolume();
        if (_views.sound) _views.sound->Play();
    } else {
        GamePause::Release(this);
        if (_views.sound) _views.sound->Stop();
    }
    // Raised last, so listeners find the pause and the sound already switched.
    AdsAgent::FullScreenAdEvent.Raise(covering);
}

void AdScreens::OnFrame() {
    // Uses real time, because a full-screen ad holds the game pause while its own clock has to go
    // on. The update comes before Present so that the views show this frame's state.
    _network.Update(engine::Time::RealtimeSinceStartup());
    Present();
}

void AdScreens::Present() {
    // One snapshot decides everything below, so the views cannot disagree within a frame.
    const auto shown = _network.Presented();
    const bool interstitial = shown && shown->format == AdFormat::Interstitial;
    const bool rewarded = shown && shown->format == AdFormat::Rewarded;
    // Leaves a view alone when it is already in the wanted state, as this runs every frame.
    const auto show = [](engine::SceneObject* view, bool visible) {
        if (view && view->ActiveSelf() != visible) view->SetActive(visible);
    };
    // Both flags must be read before the views and _covering change. Compared with the new state
    // further down, they mark the frame in which a view opens; the selection is moved only then,
    // so the player can move it freely afterwards.
    const bool wasCovering = _covering;
    const bool wasAsking = _views.consent && _views.consent->ActiveSelf();
    // A pending question waits until no ad is presented, although its canvas is drawn above the
    // ads.
    const bool asking = _network.ConsentPending() && !shown;
    show(_views.interstitial, interstitial);
    show(_views.rewarded, rewarded);
    show(_views.consent, asking);
    show(_views.banner, _network.BannerShown() && !shown);
    // Called after the views are switched, so listeners of the event see the new ones.
    SetCovering(interstitial || rewarded);

    engine::EventSystem* events = engine::EventSystem::Current();
    if (interstitial) {
        // A frame may run past the end: at 6.5 of 5 seconds the difference is -1.5, which would be
        // shown as -1 without the lower bound.
        const double left = std::max(0.0, shown->length - shown->elapsed);
        if (_views.countdown)
            _views.countdown->SetText(shown->canClose
                                          ? engine::Tr("Ads.Interstitial.Thanks")
                                          : WithSeconds("Ads.Interstitial.CloseIn", left));
        const bool closable = shown->canClose;
        // Acts only on a change, so the button is selected once, when it appears, and not again on
        // every frame.
        if (_views.close && closable != _closeShown) {
            _closeShown = closable;
            _views.close->Owner().SetActive(closable);
            if (closable && events) events->SetSelected(&_views.close->Owner());
        }
    } else {
        // Resets the state so that the next interstitial starts without its button and selects it
        // afresh once it can be closed.
        _closeShown = false;
        if (_views.close) _views.close->Owner().SetActive(false);
    }
    if (rewarded) {
        // An ad without a length counts as complete, which also avoids dividing by zero. For
        // example, 6 of 15 seconds give 0.4.
        const double share = shown->length > 0 ? shown->elapsed / shown->length : 1.0;
        if (_views.progress)
            _views.progress->SetFillAmount(static_cast<float>(std::clamp(share, 0.0, 1.0)));
        const double left = std::max(0.0, shown->length - shown->elapsed);
        if (_views.rewardIn) _views.rewardIn->SetText(WithSeconds("Ads.Rewarded.RewardIn", left));
        // _covering is already updated by now, so only wasCovering can tell that the ad has just
        // opened.
        if (!wasCovering && events && _views.skip) events->SetSelected(&_views.skip->Owner());
    }
    // The keyboard starts on the careful answer.
    if (asking && !wasAsking && events && _views.decline)
        events->SetSelected(&_views.decline->Owner());
}

// Fills the Views struct piece by piece while building. The back handlers capture the network by
// reference, so it must outlive the objects created here.
AdScreens& BuildAdScreens(engine::World& world, engine::LocalAdNetwork& network) {
    AdScreens::Views v;

    // The banner strip along the bottom edge.
    engine::Canvas& bannerCanvas = CreateShellCanvas(world, "AdBanner", kBannerSortOrder);
    // The anchors span the full width, so a sizeDelta x of 0 means exactly as wide as the canvas;
    // only the height is fixed.
    engine::Image& strip = ui::CreateImage(
        bannerCanvas.GetTransform(), {.name = "Banner",
                                      .layout = {.anchorMin = {0, 0},
                                                 .anchorMax = {1, 0},
                                                 .pivot = {0.5f, 0},
                                                 .sizeDelta = {0, HudLayout::kBannerHeight}},
                                      .color = kBannerColor,
                                      .raycastTarget = false});  // presses reach the board below
    engine::Transform& s = strip.Owner().GetTransform();
    // A lit edge sets the strip apart from a dark game behind it.
    ui::CreateImage(s, {.name = "Edge",
                        .layout = {.anchorMin = {0, 1},
                                   .anchorMax = {1, 1},
                                   .pivot = {0.5f, 1},
                                   .sizeDelta = {0, 2}},
                        .color = ShellStyle::kTrack,
                        .raycastTarget = false});
    // Inside the strip, its labels keep the safe margin from the window's bottom edge.
    const float inner = HudLayout::kBannerHeight - 2 * HudLayout::kSafeMargin;
    engine::Image& tag = ui::CreateImage(
        s, {.name = "Tag",
            .layout = ui::Pinned({0, 0.5f}, {kBannerTagWidth, inner}, {HudLayout::kSafeMargin, 0}),
            .color = ShellStyle::kAccent,
            .raycastTarget = false});
    Label(tag.Owner().GetTransform(), "Text", ui::Stretch(), "Ads.Banner.Tag", 24,
          ShellStyle::kBackground);
    // Left edge of the message: one margin, the tag, one more margin. The message ends a margin
    // before the right edge, so its width shrinks by kMessageX plus a margin and its centre moves
    // by half their difference. With a margin of 20 on a 720 wide canvas, kMessageX is 170, the
    // width 530 and the centre 360 + 75 = 435, which spans 170 to 700.
    constexpr float kMessageX = kBannerTagWidth + 2 * HudLayout::kSafeMargin;
    Label(s, "Message",
          {.anchorMin = {0, 0.5f},
           .anchorMax = {1, 0.5f},
           .anchoredPosition = {(kMessageX - HudLayout::kSafeMargin) / 2, 0},
           .sizeDelta = {-(kMessageX + HudLayout::kSafeMargin), inner}},
          "Ads.Banner.Message", 24, ShellStyle::kTextMuted);
    // The view is the canvas object, not the strip, so switching it off takes everything below it
    // along.
    v.banner = &bannerCanvas.Owner();

    // The interstitial: a countdown, then the close button.
    engine::Transform& inter = FullScreen(world, "AdInterstitial", kFullScreenSortOrder);
    Creative(inter, "Ads.Interstitial.Title");
    v.countdown = &ui::CreateText(inter, {.name = "Countdown",
                                          .layout = ui::Centered(kStatusSize, {0, kStatusY}),
                                          .fontSize = 30,
                                          .color = ShellStyle::kTextLight});
    v.close =
        &Localize(CreateShellButton(inter, {.name = "Close Ad",
                                            .layout = ui::Centered(kActionSize, {0, kActionY}),
                                            .color = ShellStyle::kAccent,
                                            .fontSize = 32}),
                  "Ads.Interstitial.Close");
    v.interstitial = &inter.Owner();
    // The back key reaches Close even while the button is still hidden, so whether the ad may end
    // is for the network to decide.
    inter.Owner().AddComponent<BackHandler>(BackHandler::Kind::Panel,
                                            [&network] { network.Close(); });

    // The rewarded ad: a bar that fills, and a skip button that earns nothing.
    engine::Transform& rew = FullScreen(world, "AdRewarded", kFullScreenSortOrder);
    Creative(rew, "Ads.Rewarded.Title");
    v.rewardIn = &ui::CreateText(rew, {.name = "RewardIn",
                                       .layout = ui::Centered(kStatusSize, {0, kStatusY}),
                                       .fontSize = 30,
                                       .color = ShellStyle::kTextLight});
    engine::Image& bar = ui::CreateImage(rew, {.name = "Progress",
                                               .layout = ui::Centered(kBarSize, {0, kBarY}),
                                               .color = ShellStyle::kTrack,
                                               .raycastTarget = false});
    v.progress = &ui::CreateImage(bar.Owner().GetTransform(), {.name = "Fill",
                                                               .layout = ui::Stretch(),
                                                               .color = ShellStyle::kAccent,
                                                               .raycastTarget = false});
    // The fill stretches over the whole track and the amount sets how much of it is drawn: 0.4
    // covers 224 of the 560 units. Present changes the amount alone, never the layout.
    v.progress->SetFillMethod(engine::FillMethod::Horizontal);
    v.progress->SetFillAmount(0);
    v.skip = &Localize(CreateShellButton(rew, {.name = "Skip Ad",
                                               .layout = ui::Centered(kActionSize, {0, kActionY}),
                                               .color = ShellStyle::kTrack,
                                               .fontSize = 30,
                                               .caption = "-",
                                               .captionSize = 24}),
                       "Ads.Rewarded.Skip");
    // Needs the caption child the button was just built with; the "-" passed there is a
    // placeholder until the term is bound.
    LocalizeCaption(*v.skip, "Ads.Rewarded.NoReward");
    v.rewarded = &rew.Owner();
    rew.Owner().AddComponent<BackHandler>(BackHandler::Kind::Panel, [&network] { network.Skip(); });
    // The source has an object of its own because interstitials play it too, while the rewarded
    // view is inactive. Without an audio world it gets no clip.
    v.sound = rew.Owner().GetWorld().CreateObject("AdSound").AddComponent<engine::AudioSource>(
        engine::AudioSourceDef{.clip = engine::AudioWorld::Current()
                                           ? engine::AudioWorld::Current()->Clip(sounds::kMusicLoop)
                                           : nullptr,
                               .group = "Ads",
                               .loop = true});

    // The consent question, asked once; the answer is kept by the network.
    engine::Canvas& consentCanvas = CreateShellCanvas(world, "AdConsent", kConsentSortOrder);
    engine::Image& dim =
        ui::CreateImage(consentCanvas.GetTransform(),
                        {.name = "Dim", .layout = ui::Stretch(), .color = ShellStyle::kDim});
    engine::Transform& card =
        CreateShellCard(dim.Owner().GetTransform(), ui::Centered(kConsentCard))
            .Owner()
            .GetTransform();
    // From the card's centre, the rows span y 210 to 270 for the title, 45 to 195 for the
    // question, -32 to 32 for the policy button, -76 to -44 for the address and -238 to -162 for
    // the answers, all inside -300 to 300.
    Label(card, "Title", ui::Centered({kConsentCard.x - 60, 60}, {0, 240}), "Ads.Consent.Title",
          44);
    Label(card, "Question", ui::Centered({kConsentCard.x - 60, 150}, {0, 120}),
          "Ads.Consent.Question", 28);
    v.privacy = &Localize(CreateShellButton(card, {.name = "Privacy Policy",
                                                   .layout = ui::Centered({340, 64}, {0, 0}),
                                                   .color = ShellStyle::kAccentSoft,
                                                   .fontSize = 28}),
                          "Ads.Consent.Privacy");
    // Shown as plain text, not as a term, because the address comes from the network's settings.
    // Its length is not known here, hence the TextFit.
    ui::CreateText(card, {.name = "Address",
                          .layout = ui::Centered({kConsentCard.x - 60, 32}, {0, -60}),
                          .text = network.Settings().privacyPolicyUrl,
                          .fontSize = 24,
                          .color = ShellStyle::kTextMuted})
        .Owner()
        .AddComponent<TextFit>();
    v.decline =
        &Localize(CreateShellButton(card, {.name = "Consent Decline",
                                           .layout = ui::Centered(kAnswerSize, {-155, -200}),
                                           .color = ShellStyle::kTrack,
                                           .fontSize = 28}),
                  "Ads.Consent.Decline");
    v.accept = &Localize(CreateShellButton(card, {.name = "Consent Accept",
                                                  .layout = ui::Centered(kAnswerSize, {155, -200}),
                                                  .color = ShellStyle::kAccent,
                                                  .fontSize = 28}),
                         "Ads.Consent.Accept");
    v.consent = &consentCanvas.Owner();
    // Escape gives the careful answer.
    consentCanvas.Owner().AddComponent<BackHandler>(BackHandler::Kind::Panel,
                                                    [&network] { network.AnswerConsent(false); });

    // The views must all be set by now, since the constructor carries them over. The component
    // sits on an object apart from the views, so hiding those does not switch off the object that
    // has to show them again.
    return *world.CreateObject("AdScreens").AddComponent<AdScreens>(network, v);
}
