/*
 * Formats integers and runs a tween that rewrites a label with each counted value.
 */
#include "game/merge_ui/CountingLabel.h"

#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/Text.h"

std::string CounterText(int value, CounterFormat format) {
    return format == CounterFormat::Grouped ? engine::FormatGrouped(value)
                                            : engine::FormatInt(value);
}

engine::Tween CountLabel(engine::Text& label, int from, int to, float duration,
                         CounterFormat format, bool unscaled) {
    // The callback runs after this function has returned and keeps a bare pointer, so the tween is
    // linked to the life of the label's object.
    engine::Text* text = &label;
    return engine::Tweens()
        .Counter(from, to, duration,
                 [text, format](int value) { text->SetText(CounterText(value, format)); })
        .SetUpdate(unscaled)
        .SetTarget(text)
        .SetLink(label.Owner().LifeToken());
}
