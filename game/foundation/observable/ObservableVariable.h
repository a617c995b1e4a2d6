#pragma once
#include <string>
#include <utility>

#include "game/foundation/observable/IObservable.h"

// A value holder that announces every assignment, also one that keeps the value.
// T is a type of the traits table (Int32, Single, Double, Boolean, String, ...) or an
// optional of one, whose empty state is null. Listeners run synchronously on the
// assigning thread.
template <class T>
class ObservableVariable : public IObservable {
public:
    ObservableVariable() : ObservableVariable(T{}) {}
    explicit ObservableVariable(T defaultValue) { SetValue(std::move(defaultValue)); }
    ObservableVariable(const ObservableVariable&) = delete;
    ObservableVariable& operator=(const ObservableVariable&) = delete;

    const T& Value() const { return _value; }
    void SetValue(T value) {
        _value = std::move(value);
        if (_changed.HasListeners()) _changed.Raise(observable_detail::Box(_value));
    }

    std::string ToString() const { return observable_detail::ValueText(_value); }

    engine::Event<const ObservedValue&>& ChangedEvent() override { return _changed; }

private:
    T _value{};
    engine::Event<const ObservedValue&> _changed;
};
