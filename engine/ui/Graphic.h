#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RectTransform;
class Selectable;

// Base of the drawn elements (Image, Text). Adds a RectTransform to its object when it has
// none. Drawn and hit only while active and enabled.
class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Whether pointer presses stop at this element.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    RectTransform& Rect() const;
    // Colour tint of the selectable that drives this graphic (white when none).
    Color Tint() const;
    // Colour × tint, before canvas group alpha.
    Color DrawColor() const;

protected:
    explicit Graphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}
    void OnCreated() override;

private:
    friend class Selectable;
    Color _color{1, 1, 1, 1};
    bool _raycastTarget;
    Ref<Selectable> _tintSource;  // set when a selectable takes this graphic as its target
};

}  // namespace engine
