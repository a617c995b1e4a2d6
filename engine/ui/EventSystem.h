#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Canvas;
class SceneObject;
class Graphic;
class Selectable;

struct UiHit {
    SceneObject* object = nullptr;  // the hit element
    Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;  // its root canvas
};

// The interface's input pass, one per world. At the start of every frame, before any
// component's per-frame call, it reads engine::Input: each touch (the mouse's left button
// is touch 0) presses, drags and releases the topmost element under it, and the mouse's
// right and middle buttons deliver their own presses and clicks. Pressing a selectable
// selects it and the selection stays after release; a left press anywhere else (empty
// space, a plain element, a selectable that is not interactable) clears it. Return or the
// pad's south button submits the selected object; the arrow keys and the pad's directions
// step a selected slider or move the selection. Navigation reaches only what a pointer
// could: a layer that takes presses over the whole screen (a modal panel's dim) hides the
// controls drawn below it.
class EventSystem : public WorldSystem {
public:
    explicit EventSystem(World& world) : _world(world) {}

    // The world's event system, added on the first call. Call it while setting the world
    // up (not from inside a frame's system pass).
    static EventSystem& Install(World& world);
    // The event system of World::Current(), or null.
    static EventSystem* Current();

    // Null when nothing is selected or the selected object is gone or inactive.
    SceneObject* CurrentSelected() const;
    void SetSelected(SceneObject* object);
    // Whether the selection should be shown: something is selected and the last input that
    // moved or used it was a key or the pad, not a pointer.
    bool FocusVisible() const;

    // Hits at a screen point (pixels), topmost first: graphics that are raycast targets,
    // active and enabled, on enabled canvases, not under a group that lets presses through.
    std::vector<UiHit> RaycastAll(Vec2 screenPoint) const;
    // The topmost hit element, or null.
    SceneObject* Raycast(Vec2 screenPoint) const;
    // Whether the touch with this finger id (or, for id 0 with no touch, the mouse) is
    // over an element.
    bool IsPointerOverUI(int pointerId) const;
    bool IsPointerOverSceneObject() const { return IsPointerOverUI(0); }

    // State read by selectables for their tints.
    bool IsPressed(const SceneObject& object) const;  // held down with the pointer over it
    bool IsHovered(const SceneObject& object) const;  // under the mouse, nothing pressed

    bool NavigationEnabled() const { return _navigation; }
    void SetNavigationEnabled(bool on) { _navigation = on; }

    void BeginFrame() override;

private:
    struct Pointer {
        int id = 0;
        PointerButton button = PointerButton::Left;
        Ref<SceneObject> pressed;
        Ref<SceneObject> over;
        Vec2 pressPosition{0, 0};
        Vec2 position{0, 0};
        bool seen = false;
    };
    enum class Phase { Down, Held, Up, Cancel };

    Pointer* Find(int id);
    void Process(int id, PointerButton button, Phase phase, Vec2 position);
    void Press(Pointer& p, SceneObject* target);
    void Release(Pointer& p, SceneObject* target, bool cancelled);
    SceneObject* HandlerTarget(Vec2 screenPoint) const;
    void UpdateHover();
    void HandleKeys();
    void Navigate(MoveDirection direction);

    World& _world;
    Ref<SceneObject> _selected;
    Ref<SceneObject> _hovered;
    std::vector<Pointer> _pointers;
    Vec2 _lastMouse{0, 0};
    bool _mouseSeen = false;
    bool _navigation = true;
    bool _keyboardFocus = false;
};

}  // namespace engine
