#pragma once

// What the bricks game asks of the advertising component.
namespace BricksBreaker::AdsLink {

// Asks the advertising component to show an interstitial if its pacing rules allow. Skipped
// when there is no live advertising component (the game scene alone, tests, bots) and while
// the advertising module is not part of the build. True when the request was handed over.
bool TryShowInterstitialAd();

}  // namespace BricksBreaker::AdsLink
