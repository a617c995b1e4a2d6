#pragma once
#include <functional>

#include "engine/core/Component.h"

// What Escape and the pad's start button do, screen by screen. A panel's handler closes
// that panel; a screen's handler is the way back from the whole screen (a game opens its
// pause panel, the main menu asks whether to quit). The most recently opened panel that is
// still open goes first; with no panel open, the most recent screen's handler runs.
// A handler counts while its scene object is active.
class BackHandler : public engine::Component {
public:
    enum class Kind { Panel, Screen };

    // `onFocusLost` (screens only): what to do when the window loses focus, e.g. pause.
    BackHandler(Kind kind, std::function<void()> onBack, std::function<void()> onFocusLost = {})
        : _kind(kind), _onBack(std::move(onBack)), _onFocusLost(std::move(onFocusLost)) {}

    Kind GetKind() const { return _kind; }

    // The handler Escape reaches now, or null.
    static BackHandler* Current();
    // The screen whose focus-loss action runs now, or null.
    static BackHandler* CurrentScreen();
    // Runs Current()'s action; false when there is none.
    static bool GoBack();
    static void FocusLost();

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    Kind _kind;
    std::function<void()> _onBack;
    std::function<void()> _onFocusLost;
};

// Reads Escape and the pad's start button once per frame, and the window's focus, and
// hands them to the current handler. One lives in the boot scene.
class BackRouter : public engine::Component {
protected:
    void OnFrame() override;
    void OnAppFocus(bool focused) override;
    void OnAppPause(bool paused) override;
};
