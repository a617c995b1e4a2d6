#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/foundation/save/AnalyticsData.h"

// What the analytics manager asks of the rate-us component. That component registers
// itself (AnalyticsManager::SetRateUsAgent) when it is created; until then, or once it is
// gone, the offer is skipped.
class IRateUsAgent {
public:
    virtual ~IRateUsAgent() = default;
    virtual void ShowRateUsPopUp() = 0;
};

// Device-wide counters of the boot scene ("AnalyticsData@", encrypted): sessions, total
// playtime in foreground minutes, the registration moment and the rate-us schedule. Loads
// (and migrates the old "ProgressData@" record) when created; Init, called once by the
// boot after remote configuration settled, opens the session and starts the real-time
// ticks. Main thread only.
class AnalyticsManager : public engine::Component {
public:
    static AnalyticsManager* Instance() { return _instance.Get(); }

    // Raised once per counted minute, before the record is saved.
    static inline engine::Event<> MinuteTickedEvent;
    // Raised every 10 seconds of real time.
    static inline engine::Event<> SecondTickedEvent;

    static constexpr float kMinuteSeconds = 60;          // s of real time
    static constexpr float kSecondTickSeconds = 10;      // s of real time
    static constexpr float kRateUsDelaySeconds = 2;      // s of game time
    static constexpr double kPauseSaveAfterSeconds = 5;  // s of game time since start

    // Start-of-run analytics, a new session, then the ticks. Later calls do nothing.
    void Init();
    void OnRatedUs();  // saved at once
    void TryAskRateUs();
    // A game's own playtime in whole minutes with its tag ("Zentak", "BricksBreaker").
    void ReportPlaytime(int minutes, const std::string& gameTag);
    void Save();

    bool IsRated() const { return _analyticsData.IsRated; }
    int TotalPlaytime() const { return _analyticsData.TotalPlaytime; }
    int SessionCount() const { return _analyticsData.SessionCount; }
    const AnalyticsData& Data() const { return _analyticsData; }
    bool IsInitialized() const { return _initialized; }

    static void SetRateUsAgent(engine::Component& owner, IRateUsAgent& agent);
    static IRateUsAgent* RateUsAgent();

protected:
    void OnCreated() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    void Load();
    void MigrateOldProgress();
    engine::Routine SecondTicks();
    engine::Routine MinuteTicks();
    engine::Routine OfferRateUsLater();

    static inline engine::Ref<AnalyticsManager> _instance;
    static inline engine::Ref<engine::Component> _rateUsOwner;
    static inline IRateUsAgent* _rateUsAgent = nullptr;

    AnalyticsData _analyticsData;
    bool _encodeData = true;
    bool _initialized = false;
};
