/*
 * Simulates an ad network on a clock the caller supplies, with no timers or threads of its own.
 * Initialize settles the consent question and sets a start time; Update, run every frame, reaches
 * that time, starts one load per format, answers the loads that are due and ends full-screen ads
 * that have run out. Show uses up a ready ad and begins loading its successor, while banners have
 * their own create, show and destroy calls. Times are measured from the `_now` of the last Update,
 * and listener callbacks go through Post rather than being called directly.
 */
#include "engine/services/LocalAdNetwork.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/services/UrlOpener.h"

namespace engine {
namespace {

// A number in [minValue, maxValue] from the settings, else `fallback` with a warning.
float ReadNumber(const AppConfig& config, std::string_view key, const char* env, float fallback,
                 double minValue, double maxValue) {
    const auto text = config.Get(key, env);
    if (!text) return fallback;
    const auto value = ParseDouble(*text);
    // The isfinite test is what stops NaN, since NaN compares false with both bounds.
    if (!value || !std::isfinite(*value) || *value < minValue || *value > maxValue) {
        Log::Warning("settings: '" + std::string(key) + "' = '" + *text + "' is not a number in " +
                     FormatFixed(minValue, 1) + " .. " + FormatFixed(maxValue, 1) +
                     "; the default " + FormatFixed(fallback, 2) + " stays");
        return fallback;
    }
    return static_cast<float>(*value);
}

}  // namespace

std::string_view ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "banner";
}

// Each field's default doubles as its fallback, so one bad setting leaves the others intact. The
// start and retry delays, the seed and `unattended` are not read from the config.
AdNetworkSettings AdNetworkSettings::FromConfig(const AppConfig& config) {
    AdNetworkSettings s;
    constexpr double kLongest = 600;  // s: any longer is a typing slip
    s.loadDelaySeconds =
        ReadNumber(config, kAdsLoadDelayKey, kAdsLoadDelayEnv, s.loadDelaySeconds, 0, kLongest);
    s.fillRate = ReadNumber(config, kAdsFillRateKey, kAdsFillRateEnv, s.fillRate, 0, 1);
    s.failureRate = ReadNumber(config, kAdsFailureRateKey, kAdsFailureRateEnv, s.failureRate, 0, 1);
    s.interstitialSeconds = ReadNumber(config, kAdsInterstitialSecondsKey,
                                       kAdsInterstitialSecondsEnv, s.interstitialSeconds, 0, 120);
    // The lower bound is 0.1 rather than 0, so a configured rewarded ad has some running time.
    s.rewardedSeconds = ReadNumber(config, kAdsRewardedSecondsKey, kAdsRewardedSecondsEnv,
                                   s.rewardedSeconds, 0.1, 120);
    if (const auto url = config.Get(kPrivacyPolicyUrlKey, kPrivacyPolicyUrlEnv)) {
        std::string why;
        const bool web = url->starts_with("https://") || url->starts_with("http://");
        if (web && IsOpenableUrl(*url, why))
            s.privacyPolicyUrl = *url;
        else
            Log::Warning("settings: '" + std::string(kPrivacyPolicyUrlKey) +
                         "' is not a web address (" + (web ? why : "no http(s) scheme") +
                         "); the default stays");
    }
    return s;
}

LocalAdNetwork& LocalAdNetwork::Instance() {
    static LocalAdNetwork network;
    return network;
}

// Assigning a new network also replaces `_alive`, which expires the weak pointers held by
// callbacks still queued. The listener, banner and consent state go too, so Initialize must be
// called again.
void LocalAdNetwork::Configure(const AdNetworkSettings& settings) {
    *this = LocalAdNetwork();
    _settings = settings;
    _random.seed(settings.seed);
}

// An empty callback is dropped here, so callers may pass listener members that were never set.
void LocalAdNetwork::Post(std::function<void()> call) {
    if (!call) return;
    MainThreadQueue::Post([alive = std::weak_ptr<bool>(_alive), call = std::move(call)] {
        if (alive.lock()) call();
    });
}

bool LocalAdNetwork::Unattended() const {
    return _settings.unattended || Application::IsHeadless();
}

void LocalAdNetwork::Initialize(AdNetworkListener listener) {
    _listener = std::move(listener);
    if (_started) {
        // A second start (a new adapter) hears "initialized" once the network is up.
        Log::Info("ad network: already started; the new listener replaces the old one");
        // If the network is still starting, nothing is posted here: Update will tell the new
        // listener.
        if (_initialized)
            Post([cb = _listener.onInitialized] {
                if (cb) cb(true, "");
            });
        return;
    }
    _started = true;
    const int stored = Prefs::GetInt(kAdsConsentKey, 0);
    // Only 1 and 2 count as answers. 0 means not asked yet; another number, say 7, is logged and
    // treated as unanswered.
    if (stored == static_cast<int>(AdConsent::Personalised) ||
        stored == static_cast<int>(AdConsent::NonPersonalised)) {
        _consent = static_cast<AdConsent>(stored);
        _initAt = _now + _settings.initSeconds;
        return;
    }
    if (stored != 0)
        Log::Warning("ad network: stored consent answer " + FormatInt(stored) +
                     " is unknown; asking again");
    if (Unattended()) {
        // Nobody can answer: the careful answer, not stored, so a player is still asked.
        _consent = AdConsent::NonPersonalised;
        _initAt = _now + _settings.initSeconds;
        return;
    }
    // `_initAt` stays empty, so the network cannot start until AnswerConsent sets it.
    _consentPending = true;
}

void LocalAdNetwork::AnswerConsent(bool personalised) {
    // Without a pending question the call does nothing, so a repeated answer cannot overwrite the
    // stored one.
    if (!_consentPending) return;
    _consentPending = false;
    _consent = personalised ? AdConsent::Personalised : AdConsent::NonPersonalised;
    Prefs::SetInt(kAdsConsentKey, static_cast<int>(_consent));
    Log::Info(std::string("ad network: consent answered, ") +
              (personalised ? "personalised" : "not personalised"));
    _initAt = _now + _settings.initSeconds;
}

void LocalAdNetwork::StartLoad(AdFormat format, double delay) {
    Slot& slot = SlotOf(format);
    slot.state = LoadState::Loading;
    slot.answerAt = _now + delay;
}

void LocalAdNetwork::Answer(AdFormat format) {
    Slot& slot = SlotOf(format);
    // Both numbers are drawn even when the first decides, so each answer advances the random
    // sequence equally. With failureRate 0.2 and fillRate 0.5, draws of 0.1 and 0.3 fail, 0.6 and
    // 0.7 find no ad, and 0.6 and 0.3 make the slot Ready. The fill rate thus applies only to
    // loads that did not fail.
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    const float failure = draw(_random);
    const float fill = draw(_random);
    const char* problem = nullptr;
    if (failure < _settings.failureRate)
        problem = "failed to load";
    else if (fill >= _settings.fillRate)
        problem = "had no ad to fill";
    if (!problem) {
        slot.state = LoadState::Ready;
        slot.failures = 0;
        return;
    }
    // The first miss of a run is logged; the network keeps trying quietly after that.
    if (slot.failures++ == 0)
        Log::Warning(std::string("ad network: ") + std::string(ToString(format)) + " " + problem +
                     "; trying again every " + FormatFixed(_settings.retrySeconds, 1) + " s");
    StartLoad(format, _settings.retrySeconds);
}

void LocalAdNetwork::Update(double now) {
    _now = now;
    if (_initAt && now >= *_initAt) {
        // Cleared so that the start happens once.
        _initAt.reset();
        _initialized = true;
        Post([cb = _listener.onInitialized] {
            if (cb) cb(true, "");
        });
        for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
            StartLoad(format, _settings.loadDelaySeconds);
    }
    // Runs after the start above, so a load delay of 0 is answered in the same Update.
    for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        const Slot& slot = SlotOf(format);
        if (slot.state == LoadState::Loading && now >= slot.answerAt) Answer(format);
    }
    if (!_showing) return;
    const double elapsed = now - _showStarted;
    if (*_showing == AdFormat::Rewarded && elapsed >= _settings.rewardedSeconds) {
        // Completed is queued before closed, so the reward is reported first; Skip queues closed
        // alone.
        Post(_listener.onRewardedCompleted);
        Post(_listener.onRewardedClosed);
        EndPresentation();
    } else if (*_showing == AdFormat::Interstitial && Unattended() &&
               elapsed >= _settings.interstitialSeconds) {
        Close();
    }
}

bool LocalAdNetwork::IsReady(AdFormat format) const {
    return _initialized && !_showing && SlotOf(format).state == LoadState::Ready;
}

// Banners are refused because they are shown through CreateBanner and SetBannerVisible.
bool LocalAdNetwork::Show(AdFormat format) {
    if (format == AdFormat::Banner || !IsReady(format)) return false;
    _showing = format;
    _showStarted = _now;
    // Moves the slot from Ready to Loading, so the same ad cannot be shown twice.
    StartLoad(format, _settings.loadDelaySeconds);  // the next one loads while this runs
    return true;
}

void LocalAdNetwork::EndPresentation() {
    _showing.reset();
}

bool LocalAdNetwork::Close() {
    // An empty `_showing` also compares unequal, so this covers the case of no ad running.
    if (_showing != AdFormat::Interstitial) return false;
    // With 5 seconds of countdown, an ad started at 10.0 is refused at 14.9 and closes at 15.0.
    if (_now - _showStarted < _settings.interstitialSeconds) return false;
    EndPresentation();
    Post(_listener.onInterstitialClosed);
    return true;
}

bool LocalAdNetwork::Skip() {
    if (_showing != AdFormat::Rewarded) return false;
    EndPresentation();
    Post(_listener.onRewardedClosed);
    return true;
}

std::optional<LocalAdNetwork::Presentation> LocalAdNetwork::Presented() const {
    if (!_showing) return std::nullopt;
    Presentation p;
    p.format = *_showing;
    p.elapsed = _now - _showStarted;
    p.length =
        *_showing == AdFormat::Rewarded ? _settings.rewardedSeconds : _settings.interstitialSeconds;
    // Matches the test in Close; a rewarded ad never reports true.
    p.canClose = *_showing == AdFormat::Interstitial && p.elapsed >= p.length;
    return p;
}

bool LocalAdNetwork::CreateBanner() {
    if (!_initialized) return false;
    _bannerCreated = true;
    return true;
}

void LocalAdNetwork::SetBannerVisible(bool visible) {
    // A request made before CreateBanner is ignored, not remembered.
    if (_bannerCreated) _bannerVisible = visible;
}

// The loaded ad stays in its slot, so a recreated banner can appear as soon as it is made visible.
void LocalAdNetwork::DestroyBanner() {
    _bannerCreated = false;
    _bannerVisible = false;
}

bool LocalAdNetwork::BannerShown() const {
    // Show never takes the banner's ad, so once its slot is Ready it stays so until Configure.
    return _bannerCreated && _bannerVisible && SlotOf(AdFormat::Banner).state == LoadState::Ready;
}

}  // namespace engine
