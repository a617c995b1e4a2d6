/*
 * Checks timer types and gives them printable names, with one switch for each job.
 */
#include "game/foundation/timers/TimerType.h"

bool IsValidTimerType(TimerType type) {
    // Without a default branch, a number cast to the enum from outside the list drops through to
    // false. A new enumerator needs a case in both switches.
    switch (type) {
        case TimerType::UpdateTick:
        case TimerType::UpdateTickUnscaled:
        case TimerType::OneSecTick:
        case TimerType::OneSecTickUnscaled:
            return true;
    }
    return false;
}

std::string_view TimerTypeName(TimerType type) {
    switch (type) {
        case TimerType::UpdateTick:
            return "UpdateTick";
        case TimerType::UpdateTickUnscaled:
            return "UpdateTickUnscaled";
        case TimerType::OneSecTick:
            return "OneSecTick";
        case TimerType::OneSecTickUnscaled:
            return "OneSecTickUnscaled";
    }
    return "Unknown";
}
