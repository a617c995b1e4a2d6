#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Image;
class World;

// A ring around the selected control while the keyboard or the pad is in use, so the
// player sees what Return (or the pad's south button) will press. Lives on a root canvas of
// its own drawn above the controls; four thin bars keep its edges crisp at any size.
class FocusRing : public Component {
public:
    static constexpr float kThickness = 5;  // canvas units
    static constexpr float kGap = 6;        // canvas units between the control and the ring

    void SetColor(Color color);
    // Whether the ring is showing now, and the screen rectangle it surrounds (pixels).
    bool Showing() const { return _showing; }

protected:
    void OnCreated() override;
    void OnAfterFrame() override;

private:
    std::array<Ref<Image>, 4> _bars;  // bottom, top, left, right
    Color _color{1, 0.85f, 0.2f, 1};
    bool _showing = false;
};

// The ring on its own canvas with `sortOrder`.
FocusRing& CreateFocusRing(World& world, int sortOrder, Color color);

}  // namespace engine
