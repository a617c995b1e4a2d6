/*
 * Turns each frame's touches, mouse buttons and keys into handler calls, a selection and a hover
 * target. BeginFrame feeds pointer input to Process, which keeps one record per pressed id and
 * hands it to Press and Release; records that got no input are then cancelled, and hover and keys
 * follow once the pointer list is settled. Hit tests walk the canvases in drawing order and
 * reverse the result. Handlers may change the scene, so targets are held through Ref and a record
 * leaves the list before its release calls run.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/internal/Walk.h"

namespace engine {
namespace {

using HandlerList = std::vector<std::pair<Component*, PointerHandler*>>;

// The cast finds components that also derive from PointerHandler. The Component pointer is kept
// beside the handler because Dispatch needs it to test the enabled state again just before each
// call.
HandlerList HandlersOn(const SceneObject& object) {
    HandlerList out;
    for (const auto& c : object.Components())
        if (c->IsActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) out.emplace_back(c.get(), h);
    return out;
}

// Climbs from the hit object itself. An object whose handlers are all disabled counts as having
// none, so the press passes on to an ancestor.
SceneObject* HandlerObject(SceneObject& hit) {
    for (Transform* t = &hit.GetTransform(); t; t = t->Parent())
        if (!HandlersOn(t->Owner()).empty()) return &t->Owner();
    return nullptr;
}

// Stops at the nearest enabled selectable even if it is not interactable. Press then clears the
// selection instead of looking for another one further up.
Selectable* SelectableAbove(SceneObject& hit) {
    for (Transform* t = &hit.GetTransform(); t; t = t->Parent())
        for (Selectable* s : t->Owner().GetComponents<Selectable>())
            if (s->IsActiveAndEnabled()) return s;
    return nullptr;
}

// Handlers are collected first: a call may switch objects off, so each is rechecked.
template <class Call>
void Dispatch(SceneObject* target, Call call) {
    if (!target) return;
    for (auto [component, handler] : HandlersOn(*target))
        if (component->IsActiveAndEnabled()) call(*handler);
}

// Whether the node's drawn rectangle covers the whole screen (to a pixel).
bool CoversScreen(const detail::WalkNode& n, const UiRect& screen) {
    // A mask may cut the node down to less than the screen however large its box is. One pixel of
    // slack absorbs rounding: on a 1920 wide screen a clip 1919 wide passes and one 1918 wide
    // fails.
    if (n.clip && (n.clip->width < screen.width - 1 || n.clip->height < screen.height - 1))
        return false;
    const auto corners = detail::ScreenCorners(n.node);
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return lo.x <= screen.x + 1 && lo.y <= screen.y + 1 && hi.x >= screen.width - 1 &&
           hi.y >= screen.height - 1;
}

}  // namespace

EventSystem& EventSystem::Install(World& world) {
    if (auto* existing = world.GetSystem<EventSystem>()) return *existing;
    return world.AddSystem<EventSystem>(world);
}

EventSystem* EventSystem::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<EventSystem>() : nullptr;
}

// Hides an inactive selection without forgetting it; BeginFrame does the forgetting. An object
// switched off and on again between two frames therefore stays selected.
SceneObject* EventSystem::CurrentSelected() const {
    SceneObject* selected = _selected.Get();
    return selected && selected->ActiveInHierarchy() ? selected : nullptr;
}

void EventSystem::SetSelected(SceneObject* object) {
    _selected = object;
}

// The key flag alone is not enough, since an arrow key sets it even when there is nothing to
// select.
bool EventSystem::FocusVisible() const {
    return _keyboardFocus && CurrentSelected() != nullptr;
}

std::vector<UiHit> EventSystem::RaycastAll(Vec2 screenPoint) const {
    std::vector<UiHit> hits;
    detail::WalkCanvases(_world, [&](const detail::WalkNode& n) {
        if (!n.groups.blocksRaycasts) return;
        int inside = -1;  // tested once, only when a graphic wants it
        for (Graphic* g : n.object->GetComponents<Graphic>()) {
            if (!g->IsActiveAndEnabled() || !g->RaycastTarget()) continue;
            // -1 means not tested yet, 0 outside and 1 inside, so a node with several graphics
            // pays for one containment test.
            if (inside < 0) inside = detail::NodeContains(n, screenPoint) ? 1 : 0;
            if (inside) hits.push_back({n.object, g, n.canvas});
        }
    });
    // The walk goes back to front, so reversing puts the topmost hit first, which is the one
    // Raycast takes. Of two graphics on one object, the later one comes first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

SceneObject* EventSystem::Raycast(Vec2 screenPoint) const {
    const auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().object;
}

// A live touch with this id decides the answer. The mouse position stands in only for id 0;
// another id without a touch gives false.
bool EventSystem::IsPointerOverUI(int pointerId) const {
    for (const Touch& t : Input::Touches())
        if (t.fingerId == pointerId) return Raycast(t.position) != nullptr;
    return pointerId == 0 && Raycast(Input::MousePosition()) != nullptr;
}

// Both conditions matter: dragging off a held button ends its pressed state, and dragging back
// restores it, because Process refreshes `over` while `pressed` stays fixed.
bool EventSystem::IsPressed(const SceneObject& object) const {
    for (const Pointer& p : _pointers)
        if (p.pressed.Is(&object) && p.over.Is(&object)) return true;
    return false;
}

bool EventSystem::IsHovered(const SceneObject& object) const {
    return _hovered.Is(&object);
}

SceneObject* EventSystem::HandlerTarget(Vec2 screenPoint) const {
    SceneObject* hit = Raycast(screenPoint);
    return hit ? HandlerObject(*hit) : nullptr;
}

// The result points into _pointers, so it must not be used after a record is added or erased.
EventSystem::Pointer* EventSystem::Find(int id) {
    for (Pointer& p : _pointers)
        if (p.id == id) return &p;
    return nullptr;
}

void EventSystem::BeginFrame() {
    // Dropping the reference here keeps an object that is switched on again in a later frame from
    // regaining the selection by itself.
    if (_selected && !CurrentSelected()) _selected.Reset();
    const Vec2 mouse = Input::MousePosition();
    // Hover stays off until the mouse has moved away from the initial (0, 0) or a button is down,
    // so an unused mouse does not highlight whatever lies in that corner. Once set, the flag stays
    // set.
    if (mouse != _lastMouse || Input::GetMouseButton(0) || Input::GetMouseButton(1) ||
        Input::GetMouseButton(2))
        _mouseSeen = true;
    _lastMouse = mouse;

    // Process marks the records it touches; those still unmarked after all input has been fed are
    // swept up below.
    for (Pointer& p : _pointers) p.seen = false;
    const std::vector<Touch> touches = Input::Touches();
    for (const Touch& t : touches) {
        const Phase phase = t.phase == TouchPhase::Began      ? Phase::Down
                            : t.phase == TouchPhase::Ended    ? Phase::Up
                            : t.phase == TouchPhase::Canceled ? Phase::Cancel
                                                              : Phase::Held;
        Process(t.fingerId, PointerButton::Left, phase, t.position);
    }
    // The left button is missing here because it already arrives as touch 0; handling it again
    // would deliver its presses twice.
    const std::pair<int, PointerButton> mouseButtons[] = {{1, PointerButton::Right},
                                                          {2, PointerButton::Middle}};
    for (const auto& [index, button] : mouseButtons) {
        const int id = index == 1 ? kPointerMouseRight : kPointerMouseMiddle;
        if (Input::GetMouseButtonDown(index))
            Process(id, button, Phase::Down, mouse);
        else if (Input::GetMouseButton(index))
            Process(id, button, Phase::Held, mouse);
        // Tested apart from the chain above, so a button that goes down and up within one frame
        // still gets both its press and its release.
        if (Input::GetMouseButtonUp(index)) Process(id, button, Phase::Up, mouse);
    }
    // A pointer that vanished without an end (input reset, lost focus) ends as cancelled.
    for (size_t i = 0; i < _pointers.size();) {
        if (_pointers[i].seen) {
            ++i;
            continue;
        }
        // Release needs a record that outlives the erase. The index does not advance here, since
        // the next record has moved into slot i.
        Pointer gone = _pointers[i];
        _pointers.erase(_pointers.begin() + static_cast<std::ptrdiff_t>(i));
        Release(gone, nullptr, true);
    }
    // Must follow the pointer work: hover depends on whether _pointers is empty, so a release in
    // this frame can bring hover back at once.
    UpdateHover();
    HandleKeys();
}

void EventSystem::Process(int id, PointerButton button, Phase phase, Vec2 position) {
    if (phase == Phase::Down) {
        // A second press with an id still on record means its end was never seen. The old press
        // gets its up, without a click, before the new one starts.
        if (Pointer* stale = Find(id)) {
            Pointer old = *stale;
            std::erase_if(_pointers, [id](const Pointer& p) { return p.id == id; });
            Release(old, nullptr, true);
        }
        Pointer p;
        p.id = id;
        p.button = button;
        p.pressPosition = p.position = position;
        p.seen = true;
        // A press on empty space is recorded too, with no pressed object. It suppresses hover
        // until it ends, and sliding onto a control before letting go does not click it.
        _pointers.push_back(p);
        Press(_pointers.back(), Raycast(position));
        return;
    }
    Pointer* p = Find(id);
    if (!p) return;  // pressed before the interface saw it
    p->seen = true;
    const Vec2 delta = position - p->position;
    p->position = position;
    // Updated before the drag call, so a handler that asks IsPressed gets the answer for the new
    // position. The drag itself goes to the object first pressed, even when the pointer has left
    // it.
    p->over = HandlerTarget(position);
    if (delta != Vec2(0, 0) && p->pressed) {
        const PointerEvent e{p->id, p->button, position, p->pressPosition, delta};
        Dispatch(p->pressed.Get(), [&](PointerHandler& h) { h.OnPointerDrag(e); });
    }
    if (phase == Phase::Held) return;
    // Movement in the final frame has already been sent as a drag, so the order is drag, up,
    // click. With the record erased first, this pointer no longer counts in IsPressed while the up
    // and click handlers run.
    Pointer ended = *p;
    std::erase_if(_pointers, [id](const Pointer& q) { return q.id == id; });
    Release(ended, ended.over.Get(), phase == Phase::Cancel);
}

void EventSystem::Press(Pointer& p, SceneObject* hit) {
    _keyboardFocus = false;  // a pointer user sees what they press; no ring
    // Right and middle presses leave the selection as it is.
    if (p.button == PointerButton::Left) {
        Selectable* s = hit ? SelectableAbove(*hit) : nullptr;
        SetSelected(s && s->IsInteractable() ? &s->Owner() : nullptr);
    }
    SceneObject* target = hit ? HandlerObject(*hit) : nullptr;
    // Stored before the dispatch, so the object already reads as pressed inside OnPointerDown.
    p.pressed = target;
    p.over = target;
    const PointerEvent e{p.id, p.button, p.position, p.pressPosition, {0, 0}};
    Dispatch(target, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

// The up goes to the pressed object wherever the pointer ends. The click also needs `target` to be
// that object; both are handler objects, so pressing a button's label and releasing on its
// background still clicks. The active state is tested again because the up handler may have
// switched the object off.
void EventSystem::Release(Pointer& p, SceneObject* target, bool cancelled) {
    SceneObject* pressed = p.pressed.Get();
    if (!pressed) return;
    const PointerEvent e{p.id, p.button, p.position, p.pressPosition, {0, 0}};
    Dispatch(pressed, [&](PointerHandler& h) { h.OnPointerUp(e); });
    if (!cancelled && target == pressed && pressed->ActiveInHierarchy())
        Dispatch(pressed, [&](PointerHandler& h) { h.OnPointerClick(e); });
}

void EventSystem::UpdateHover() {
    if (!_mouseSeen || !_pointers.empty()) {
        _hovered.Reset();
        return;
    }
    _hovered = HandlerTarget(Input::MousePosition());
}

void EventSystem::HandleKeys() {
    constexpr Key kFocusKeys[] = {Key::Return, Key::PadSouth, Key::Left,    Key::Right,
                                  Key::Up,     Key::Down,     Key::PadLeft, Key::PadRight,
                                  Key::PadUp,  Key::PadDown};
    // Runs before the navigation check, so these keys bring the focus display back even while
    // navigation is disabled. Submitting works then too.
    for (Key key : kFocusKeys)
        if (Input::GetKeyDown(key)) _keyboardFocus = true;
    if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::PadSouth)) {
        if (SceneObject* selected = CurrentSelected())
            for (Selectable* s : selected->GetComponents<Selectable>())
                if (s->IsActiveAndEnabled()) s->OnSubmit();
    }
    if (!_navigation) return;
    const std::pair<Key, MoveDirection> keys[] = {
        {Key::Left, MoveDirection::Left},    {Key::Right, MoveDirection::Right},
        {Key::Up, MoveDirection::Up},        {Key::Down, MoveDirection::Down},
        {Key::PadLeft, MoveDirection::Left}, {Key::PadRight, MoveDirection::Right},
        {Key::PadUp, MoveDirection::Up},     {Key::PadDown, MoveDirection::Down}};
    for (const auto& [key, direction] : keys) {
        if (!Input::GetKeyDown(key)) continue;
        bool used = false;
        // The selection is read again for each key, since an earlier key may have moved it: Left
        // and Up in one frame make two steps. A selectable that returns true from OnMove, such as
        // a slider taking a step, keeps the selection where it is.
        if (SceneObject* selected = CurrentSelected())
            for (Selectable* s : selected->GetComponents<Selectable>())
                if (!used && s->IsActiveAndEnabled()) used = s->OnMove(direction);
        if (!used) Navigate(direction);
    }
}

void EventSystem::Navigate(MoveDirection direction) {
    struct Candidate {
        SceneObject* object;
        const Canvas* canvas;
        Vec2 center;
    };
    std::vector<Candidate> candidates;
    SceneObject* current = CurrentSelected();
    // Stays empty when the walk does not reach the selected object or a covering layer hides it;
    // the search then starts afresh below.
    std::optional<Vec2> from;
    const UiRect screen{0, 0, static_cast<float>(Screen::Width()),
                        static_cast<float>(Screen::Height())};
    detail::WalkCanvases(_world, [&](const detail::WalkNode& n) {
        // A layer that takes every press over the whole screen (a modal panel's dim) hides
        // what was drawn before it from the keyboard as from the pointer.
        if (n.groups.blocksRaycasts && CoversScreen(n, screen)) {
            for (Graphic* g : n.object->GetComponents<Graphic>())
                if (g->IsActiveAndEnabled() && g->RaycastTarget()) {
                    // Clearing comes before this node's own selectables are added, so a covering
                    // layer that is itself a control remains reachable.
                    candidates.clear();
                    from.reset();
                    break;
                }
        }
        // Centres are compared in screen pixels, which lets controls on canvases of different
        // scale be ranked together.
        const Vec2 center = n.node.toScreen.Apply(n.node.local.Center());
        if (n.object == current) from = center;
        for (Selectable* s : n.object->GetComponents<Selectable>())
            if (s->GetNavigation() == Navigation::Automatic && s->IsInteractable()) {
                candidates.push_back({n.object, n.canvas, center});
                break;
            }
    });
    if (candidates.empty()) return;
    // The walk ends with the topmost canvas, so the last candidate names it and the forward search
    // finds its first control.
    if (!current || !from) {
        // Nothing to move from: the first selectable of the topmost canvas that has one.
        const Canvas* top = candidates.back().canvas;
        for (const Candidate& c : candidates)
            if (c.canvas == top) return SetSelected(c.object);
        return;
    }
    const Vec2 axis = direction == MoveDirection::Left    ? Vec2(-1, 0)
                      : direction == MoveDirection::Right ? Vec2(1, 0)
                      : direction == MoveDirection::Up    ? Vec2(0, 1)
                                                          : Vec2(0, -1);
    SceneObject* best = nullptr;
    float bestScore = 0;
    for (const Candidate& c : candidates) {
        const Vec2 v = c.center - *from;
        const float along = glm::dot(v, axis);
        // Drops what lies behind or exactly level. What remains has a nonzero distance, so the
        // division below cannot be by zero.
        if (c.object == current || !(along > 0)) continue;
        // Favour what lies straight ahead and near.
        const float score = along / glm::dot(v, v);
        if (score > bestScore) {
            bestScore = score;
            best = c.object;
        }
    }
    // With nothing in that direction the selection stays put; it does not wrap round.
    if (best) SetSelected(best);
}

}  // namespace engine
