#pragma once
#include <functional>
#include <string>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded };

// What an ad network calls back. Every call comes on a later frame than the request that
// caused it, on the main thread; a callback may be empty.
struct AdNetworkListener {
    std::function<void(bool success, const std::string& error)> onInitialized;
    std::function<void()> onInterstitialClosed;
    std::function<void()> onRewardedCompleted;  // watched to the end: the reward is earned
    std::function<void()> onRewardedClosed;     // the rewarded view has gone, earned or not
};

// The ad network as the mediation adapter drives it: start (with the consent step), ask
// whether an ad of a format is loaded, show it, and keep one banner view.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    // Starts the network; the listener replaces any earlier one.
    virtual void Initialize(AdNetworkListener listener) = 0;
    virtual bool IsReady(AdFormat format) const = 0;
    // Shows a loaded interstitial or rewarded ad; false (and nothing shown) when none is.
    virtual bool Show(AdFormat format) = 0;
    // The banner view: created once the network is up; false when it cannot be had.
    virtual bool CreateBanner() = 0;
    virtual void SetBannerVisible(bool visible) = 0;
    virtual void DestroyBanner() = 0;
};

}  // namespace engine
