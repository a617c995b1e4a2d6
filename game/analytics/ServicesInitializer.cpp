/*
 * Chains the boot steps of the services as asynchronous callbacks: dependency check, remote
 * defaults, fetch, activation. The callbacks share one State with the public getters and hold it
 * weakly, so the chain stops at its next step once the owner is destroyed. Each callback tests
 * Listening() before it acts, and remoteConfigActivated doubles as the end mark of the chain: once
 * it is set, by whatever path, later answers change nothing.
 */
#include "game/analytics/ServicesInitializer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/ServicesSetup.h"
#include "engine/services/UtcTime.h"
#include "game/analytics/RemoteConfigVariables.h"

using engine::Log;

struct ServicesInitializer::State {
    bool servicesInitialized = false;
    bool remoteConfigActivated = false;
    bool gaveUp = false;

    // Later answers are ignored once the boot has moved on without them.
    bool Listening() const { return !gaveUp && !remoteConfigActivated; }
};

namespace {
using Weak = std::weak_ptr<ServicesInitializer::State>;

// The service is looked up at each step: the default instance may be replaced between them.
engine::RemoteConfigService& Remote() {
    return engine::RemoteConfigService::Default();
}

// Handles the end of FetchAsync; the fetch status decides whether the flag is set here or later in
// the activation callback.
void OnFetched(const Weak& weak) {
    auto state = weak.lock();
    if (!state || !state->Listening()) return;
    const engine::RemoteConfigInfo& info = Remote().Info();
    switch (info.lastFetchStatus) {
        case engine::FetchStatus::Success:
            // The flag waits for activation, since fetched values are not in use before it. The
            // callback ignores its bool, so the boot goes on whatever activation reports.
            Remote().ActivateAsync([weak](bool) {
                if (auto s = weak.lock(); s && s->Listening()) s->remoteConfigActivated = true;
            });
            return;
        case engine::FetchStatus::Pending:
            Log::Info("Latest Fetch call still pending.");
            break;
        case engine::FetchStatus::Failure:
            if (info.lastFetchFailureReason == engine::FetchFailureReason::Throttled)
                Log::Warning("Fetch throttled until " +
                             engine::FormatUtcDateTime(info.throttledEndTime));
            else if (info.lastFetchFailureReason == engine::FetchFailureReason::Error)
                Log::Warning("Fetch failed for unknown reason");
            break;
        case engine::FetchStatus::NoFetchYet:
            break;
    }
    // Every listed status but Success ends here: there is nothing to activate, so the wait is
    // over.
    state->remoteConfigActivated = true;
}
}  // namespace

ServicesInitializer::ServicesInitializer() : _state(std::make_shared<State>()) {
    engine::CheckServiceDependenciesAsync([weak = Weak(_state)](engine::DependencyStatus status) {
        auto state = weak.lock();
        if (!state || !state->Listening()) return;
        if (status != engine::DependencyStatus::Available) {
            // Left alone, the boot would wait for a flag that never comes.
            Log::Error("services: could not resolve the service dependencies: " +
                       std::string(engine::ToString(status)) +
                       "; analytics is off and the in-app remote defaults stay");
            engine::AnalyticsService::Default().SetCollectionEnabled(false);
            state->remoteConfigActivated = true;
            return;
        }
        Remote().SetDefaultsAsync(RemoteConfigVariables::Defaults(), [weak] {
            auto s = weak.lock();
            if (!s || !s->Listening()) return;
            Remote().FetchAsync([weak] { OnFetched(weak); });
        });
        // Set without waiting for the fetch, so it can be true well before remoteConfigActivated.
        state->servicesInitialized = true;
    });
}

ServicesInitializer::~ServicesInitializer() = default;

bool ServicesInitializer::IsServicesInitialized() const {
    return _state->servicesInitialized;
}
bool ServicesInitializer::IsRemoteConfigActivated() const {
    return _state->remoteConfigActivated;
}

// If the dependency check has not answered by now, servicesInitialized stays false, because its
// callback then returns early.
void ServicesInitializer::GiveUp() {
    _state->gaveUp = true;
    _state->remoteConfigActivated = true;
}
