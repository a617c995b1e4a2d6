#pragma once
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/core/Event.h"
#include "game/foundation/observable/IObservable.h"

// Writes "Type-{type}; Changed = {value};" to the log on every change of the watched
// observables. The observables may die before the logger; the logger never reaches
// into them after subscribing.
class ObservableLogger : public IObserver {
public:
    ObservableLogger() = default;
    explicit ObservableLogger(IObservable& observable);
    explicit ObservableLogger(std::span<IObservable* const> observables);
    ObservableLogger(std::initializer_list<IObservable*> observables);
    ~ObservableLogger() override = default;  // the subscriptions detach themselves
    ObservableLogger(const ObservableLogger&) = delete;
    ObservableLogger& operator=(const ObservableLogger&) = delete;

    // Appends and subscribes unless it is already in the list (also after Dispose).
    void AddObservable(IObservable& observable) override;
    // Stops listening to every observable; the list is kept.
    void Dispose() override;

    const std::vector<IObservable*>& Observables() const { return _observables; }

private:
    static void OnChanged(const ObservedValue& newValue);

    std::vector<IObservable*> _observables;
    std::vector<engine::Subscription> _subscriptions;
};
