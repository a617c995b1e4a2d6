#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

// Reports primary-button clicks on its interface element as "click_<placement>_<element
// name>", written in lower case with underscores ("Main Menu" -> "main_menu"); the name is
// made at the first click and kept.
class ButtonClickAnalyticEventSender : public engine::Component, public engine::PointerHandler {
public:
    explicit ButtonClickAnalyticEventSender(std::string placement)
        : _placement(std::move(placement)) {}

    void OnPointerClick(const engine::PointerEvent& e) override;

private:
    std::string _placement;
    std::optional<std::string> _eventText;
};
