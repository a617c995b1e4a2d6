#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// The player's backup of both games' progress in the saved games, for the whole run. Backing
// up writes the stored records as one saved game; restoring picks a saved game, checks it,
// asks, then puts its records in place and reloads the running game. A saved game that is
// not a readable backup is refused with a message and changes nothing.
class CloudProgress : public engine::Component {
public:
    enum class Phase { Idle, LeavingGame, ReturningToGame };

    void BackUp();
    void Restore();
    Phase CurrentPhase() const { return _phase; }

    // Raised after a backup was written (true) or failed (false), and after a restore was put
    // in place (true) or refused (false).
    static inline engine::Event<bool> BackedUpEvent;
    static inline engine::Event<bool> RestoredEvent;

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    void Offer(const std::vector<uint8_t>& bytes);
    void PutInPlace(const std::vector<uint8_t>& bytes);
    void Notice(const char* term);

    std::vector<engine::Subscription> _subscriptions;
    Phase _phase = Phase::Idle;
    int _gameIndex = 0;
    std::vector<uint8_t> _pending;
};
