#pragma once
#include <string>

#include "engine/tween/Tween.h"

namespace engine {
class Text;
}

// How a counting label writes its integer.
enum class CounterFormat {
    Grouped,  // no decimals, thousands separated by commas: 12,345
    Plain,    // the bare decimal number: 12345
};

// Counts `label` from `from` to `to` over `duration` seconds (game time, or real time when
// `unscaled`), ending exactly on `to`. Counters are not cancelled by later ones: the newest
// writes last. The counter dies with the label's object.
engine::Tween CountLabel(engine::Text& label, int from, int to, float duration,
                         CounterFormat format, bool unscaled);

// The text a counting label shows for `value`.
std::string CounterText(int value, CounterFormat format);
