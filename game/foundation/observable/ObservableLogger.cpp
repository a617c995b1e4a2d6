/*
 * Subscribes one static handler to each watched observable and logs the type name and text it is
 * handed. Every constructor that takes observables goes through AddObservable, so duplicates are
 * dropped there too.
 */
#include "game/foundation/observable/ObservableLogger.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

ObservableLogger::ObservableLogger(IObservable& observable) {
    AddObservable(observable);
}

ObservableLogger::ObservableLogger(std::span<IObservable* const> observables) {
    // Null entries are skipped here, because AddObservable takes a reference.
    for (IObservable* observable : observables)
        if (observable) AddObservable(*observable);
}

ObservableLogger::ObservableLogger(std::initializer_list<IObservable*> observables)
    : ObservableLogger(std::span<IObservable* const>(observables.begin(), observables.size())) {}

void ObservableLogger::AddObservable(IObservable& observable) {
    // Compares addresses, not values; a second subscription would log each change twice.
    if (std::find(_observables.begin(), _observables.end(), &observable) != _observables.end())
        return;
    _observables.push_back(&observable);
    // The handler is static, so the subscription holds no pointer to the logger.
    _subscriptions.push_back(observable.ChangedEvent().Subscribe(&ObservableLogger::OnChanged));
}

void ObservableLogger::Dispose() {
    for (auto& subscription : _subscriptions) subscription.Reset();
}

void ObservableLogger::OnChanged(const ObservedValue& newValue) {
    engine::Log::Info("Type-" + std::string(newValue.typeName) + "; Changed = " + newValue.text +
                      ";");
}
