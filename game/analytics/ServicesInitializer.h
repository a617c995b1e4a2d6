#pragma once
#include <memory>

// Starts the analytics and remote-configuration service once at boot: checks the
// service's dependencies, installs the in-app remote defaults, fetches and activates.
// Construction starts the sequence and returns at once; every step continues on the main
// thread. IsRemoteConfigActivated turns true once remote values are settled: activated,
// or the fetch ended without new values (failure, throttling, still pending), or the
// dependencies are missing (then analytics is switched off and the defaults stand).
// Destroying the initializer drops whatever is still on its way.
class ServicesInitializer {
public:
    ServicesInitializer();
    ~ServicesInitializer();
    ServicesInitializer(const ServicesInitializer&) = delete;
    ServicesInitializer& operator=(const ServicesInitializer&) = delete;

    bool IsServicesInitialized() const;
    bool IsRemoteConfigActivated() const;
    // The boot stopped waiting: settle now and ignore any later answer, so values do not
    // change under a running game.
    void GiveUp();

    struct State;  // shared with the service's continuations, which hold it weakly

private:
    std::shared_ptr<State> _state;
};
