/*
 * Keeps one process-wide list of the holders that stop game time: a hold sets the time scale to 0,
 * and the release that empties the list sets it back to 1.
 */
#include "game/shell/GamePause.h"

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"

namespace {
std::vector<const void*>& Holders() {
    static std::vector<const void*> holders;
    return holders;
}
}  // namespace

void GamePause::Hold(const void* holder) {
    auto& holders = Holders();
    if (std::find(holders.begin(), holders.end(), holder) == holders.end())
        holders.push_back(holder);
    engine::Time::SetTimeScale(0);
}

void GamePause::Release(const void* holder) {
    auto& holders = Holders();
    const auto it = std::find(holders.begin(), holders.end(), holder);
    // A holder that is not listed (released twice, or dropped by Reset) must leave the time scale
    // alone.
    if (it == holders.end()) return;
    holders.erase(it);
    if (holders.empty()) engine::Time::SetTimeScale(1);
}

bool GamePause::IsPaused() {
    return !Holders().empty();
}

bool GamePause::IsHeldBy(const void* holder) {
    const auto& holders = Holders();
    return std::find(holders.begin(), holders.end(), holder) != holders.end();
}

void GamePause::Reset() {
    Holders().clear();
}
