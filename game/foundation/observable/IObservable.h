#pragma once
#include "engine/core/Event.h"
#include "game/foundation/observable/ObservedValue.h"

// Something that announces its new value on every assignment.
class IObservable {
public:
    virtual ~IObservable() = default;
    virtual engine::Event<const ObservedValue&>& ChangedEvent() = 0;
};

// Something that watches observables until disposed.
class IObserver {
public:
    virtual ~IObserver() = default;
    virtual void AddObservable(IObservable& observable) = 0;
    virtual void Dispose() = 0;
};
