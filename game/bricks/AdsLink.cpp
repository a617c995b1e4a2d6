/*
 * Forwards an interstitial request to the live ads agent; without the ads header the function only
 * returns false.
 */
#include "game/bricks/AdsLink.h"

#if __has_include("game/ads/AdsMain.h")
#include "game/ads/AdsMain.h"
#define BRICKS_HAS_ADS 1
#endif

namespace BricksBreaker::AdsLink {

bool TryShowInterstitialAd() {
#ifdef BRICKS_HAS_ADS
    if (auto agent = AdsMain::Agent()) {
        agent->TryShowInterstitialAd();
        return true;
    }
#endif
    return false;
}

}  // namespace BricksBreaker::AdsLink
