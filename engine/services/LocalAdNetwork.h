#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/AppConfig.h"
#include "engine/services/AdNetwork.h"

namespace engine {

// Settings keys (settings.json in the data folder, or the environment variable beside each).
inline constexpr std::string_view kAdsLoadDelayKey = "ads_load_delay_seconds";
inline constexpr const char* kAdsLoadDelayEnv = "ZENTAK_ADS_LOAD_DELAY";
inline constexpr std::string_view kAdsFillRateKey = "ads_fill_rate";
inline constexpr const char* kAdsFillRateEnv = "ZENTAK_ADS_FILL_RATE";
inline constexpr std::string_view kAdsFailureRateKey = "ads_failure_rate";
inline constexpr const char* kAdsFailureRateEnv = "ZENTAK_ADS_FAILURE_RATE";
inline constexpr std::string_view kAdsInterstitialSecondsKey = "ads_interstitial_seconds";
inline constexpr const char* kAdsInterstitialSecondsEnv = "ZENTAK_ADS_INTERSTITIAL_SECONDS";
inline constexpr std::string_view kAdsRewardedSecondsKey = "ads_rewarded_seconds";
inline constexpr const char* kAdsRewardedSecondsEnv = "ZENTAK_ADS_REWARDED_SECONDS";
inline constexpr std::string_view kPrivacyPolicyUrlKey = "privacy_policy_url";
inline constexpr const char* kPrivacyPolicyUrlEnv = "ZENTAK_PRIVACY_POLICY_URL";

// The player's answer to the consent question, kept in the key-value store.
inline constexpr std::string_view kAdsConsentKey = "Ads_Consent";
enum class AdConsent { Unknown = 0, Personalised = 1, NonPersonalised = 2 };

struct AdNetworkSettings {
    float initSeconds = 0.5f;          // s from the consent answer to "initialized"
    float loadDelaySeconds = 1.5f;     // s from a load request to its answer
    float retrySeconds = 3.0f;         // s before a failed or unfilled load is tried again
    float fillRate = 1.0f;             // share of answered loads that bring an ad, 0..1
    float failureRate = 0.0f;          // share of loads that fail outright, 0..1
    float interstitialSeconds = 5.0f;  // s of countdown before the close button shows
    float rewardedSeconds = 8.0f;      // s a rewarded ad runs to earn its reward
    std::string privacyPolicyUrl = "https://zentak.example/privacy";
    uint32_t seed = 1;  // the network's own draws, apart from the game's
    // Nobody at the screen, as in every run without a window (headless runs, tests): the
    // consent question is answered "not personalised" without storing it, and an
    // interstitial closes itself once its countdown ends. The window's run clears it.
    bool unattended = true;

    // Numbers out of range or unreadable are logged and the default kept.
    static AdNetworkSettings FromConfig(const AppConfig& config);
};

// A local ad network that behaves like a remote one: a consent question asked once, a load
// queue per format with a delay, fill rate and failure rate, full-screen ads that run on
// the clock given to Update, and callbacks posted to the main-thread queue (so they arrive
// on a later frame). It draws nothing: the game's ad screens show Consent() and Presented()
// and pass the player's answers back.
class LocalAdNetwork : public AdNetwork {
public:
    // The network the app uses (like the platform's one SDK instance).
    static LocalAdNetwork& Instance();

    // Back to a fresh network with these settings; callbacks still queued are dropped.
    void Configure(const AdNetworkSettings& settings);
    const AdNetworkSettings& Settings() const { return _settings; }
    // Whether anybody is at the screen to answer and close (the app's mode decides).
    void SetUnattended(bool unattended) { _settings.unattended = unattended; }

    void Initialize(AdNetworkListener listener) override;
    bool IsReady(AdFormat format) const override;
    bool Show(AdFormat format) override;
    bool CreateBanner() override;
    void SetBannerVisible(bool visible) override;
    void DestroyBanner() override;

    // Moves the network on to `now` (s on the app's real-time clock), once per frame.
    void Update(double now);

    // The consent question is waiting for the player.
    bool ConsentPending() const { return _consentPending; }
    AdConsent Consent() const { return _consent; }
    void AnswerConsent(bool personalised);

    bool IsInitialized() const { return _initialized; }
    // A banner view exists, is visible and has an ad in it.
    bool BannerShown() const;

    struct Presentation {
        AdFormat format = AdFormat::Interstitial;
        double elapsed = 0;  // s since the ad started
        double length = 0;   // s of countdown (interstitial) or of the whole ad (rewarded)
        bool canClose = false;
    };
    // The full-screen ad running now, if any.
    std::optional<Presentation> Presented() const;
    // The player's close button of an interstitial: only once its countdown has ended.
    bool Close();
    // The player leaves a rewarded ad before its end: closed, nothing earned.
    bool Skip();

private:
    enum class LoadState { Idle, Loading, Ready };
    struct Slot {
        LoadState state = LoadState::Idle;
        double answerAt = 0;
        int failures = 0;  // in a row, for the log
    };
    Slot& SlotOf(AdFormat format) { return _slots[static_cast<size_t>(format)]; }
    const Slot& SlotOf(AdFormat format) const { return _slots[static_cast<size_t>(format)]; }
    void StartLoad(AdFormat format, double delay);
    void Answer(AdFormat format);
    void Post(std::function<void()> call);
    void EndPresentation();
    bool Unattended() const;

    AdNetworkSettings _settings;
    AdNetworkListener _listener;
    std::mt19937 _random{1};
    // Callbacks queued before a Configure, or by a network that is gone, are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    double _now = 0;
    bool _started = false;
    bool _consentPending = false;
    AdConsent _consent = AdConsent::Unknown;
    std::optional<double> _initAt;
    bool _initialized = false;
    std::array<Slot, 3> _slots{};
    bool _bannerCreated = false;
    bool _bannerVisible = false;
    std::optional<AdFormat> _showing;
    double _showStarted = 0;
};

std::string_view ToString(AdFormat format);

}  // namespace engine
