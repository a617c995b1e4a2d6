/*
 * Builds the frame the services screens share (dimmed canvas, card, title, scrolling list, status
 * text, close button) and runs its scrolling and closing. Wheel, drag, direction keys and
 * selection changes all end in SetOffset, which alone moves the content and keeps it in range. The
 * close button, the back handler and CloseScreen all end in the ScreenCloser on the root object,
 * which lets the close action run once. Extra buttons added through OnClick keep their
 * subscriptions there too.
 */
#include "game/gameservices/internal/ScreenFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/gameservices/GameServicesScreens.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace ui = engine::ui;

namespace gameservices {

namespace {
constexpr float kTitleHeight = 64;           // canvas units
constexpr engine::Vec2 kCloseSize{240, 68};  // canvas units
// Gap, close button, gap: 100 in all. The 68 is the height in kCloseSize and the first 16 the
// button's offset from the edge, so change them together.
constexpr float kListBottom = 16 + 68 + 16;  // canvas units above the card's bottom edge

// Calls the screen's close action once, then removes the screen.
class ScreenCloser : public engine::Component {
public:
    std::function<void()> onClose;
    std::vector<engine::Subscription> clicks;
    void Close() {
        if (_closed) return;
        // Set before anything else, so a second close, even one set off by the steps below,
        // returns at once.
        _closed = true;
        Owner().SetActive(false);
        // Moved to a local because the component goes away with its owner; the action can then run
        // last, once the screen has been hidden and handed over for destruction.
        auto action = std::move(onClose);
        GetWorld().Destroy(Owner());
        if (action) action();
    }

private:
    bool _closed = false;
};
}  // namespace

// Keeps plain pointers without owning the rectangles, and starts at the top. Until it is called
// the viewport height counts as 0.
void ScrollView::Bind(engine::RectTransform& viewport, engine::RectTransform& content) {
    _viewport = &viewport;
    _content = &content;
    SetOffset(0);
}

float ScrollView::ViewportHeight() const {
    return _viewport ? _viewport->Size().y : 0;
}

// Content of 900 in a view of 600 can scroll by 300; content of 400 gives 0, so a short list stays
// put.
float ScrollView::MaxOffset() const {
    return std::max(0.0f, _contentHeight - ViewportHeight());
}

void ScrollView::SetContentHeight(float height) {
    _contentHeight = std::max(0.0f, height);
    if (_content) _content->SetSizeDelta({0, _contentHeight});
    // Clamps again for the new height: at offset 300 in a view of 600, content shrinking from 900
    // to 700 pulls the offset back to 100.
    SetOffset(_offset);
}

void ScrollView::SetOffset(float offset) {
    // A NaN would pass through the clamp and stick in the offset, so the last good one is kept.
    if (!std::isfinite(offset)) return;
    _offset = std::clamp(offset, 0.0f, MaxOffset());
    // Y points up, so a positive offset lifts the content and brings lower rows into view.
    if (_content) _content->SetAnchoredPosition({0, _offset});
}

// Scrolls no further than needed. With a view of 600 at offset 100, the range 650 to 750 ends
// below 700, so the offset becomes 150. A range as tall as the view or taller is aligned by its
// top.
void ScrollView::ShowRange(float top, float bottom) {
    const float view = ViewportHeight();
    if (bottom - top >= view || top < _offset)
        SetOffset(top);
    else if (bottom > _offset + view)
        SetOffset(bottom - view);
}

// The range 700 to 800 in a view of 600 asks for offset 450; 0 to 100 asks for -250, which
// SetOffset clamps to 0.
void ScrollView::Center(float top, float bottom) {
    SetOffset((top + bottom) * 0.5f - ViewportHeight() * 0.5f);
}

// Top and bottom are distances down from the content's top edge, the same measure as the scroll
// offset.
void ScrollView::Track(engine::SceneObject& control, float top, float bottom) {
    _tracked.push_back({&control, top, bottom});
}

bool ScrollView::OnMove(engine::MoveDirection direction) {
    using engine::MoveDirection;
    // Sideways moves are reported as unhandled.
    if (direction != MoveDirection::Up && direction != MoveDirection::Down) return false;
    const float before = _offset;
    SetOffset(_offset + (direction == MoveDirection::Down ? kKeyStep : -kKeyStep));
    return _offset != before;  // at an end the selection moves on
}

void ScrollView::OnPointerDrag(const engine::PointerEvent& e) {
    // Drags arrive in pixels and the offset is in canvas units: 30 pixels at 2 pixels per unit
    // scroll by 15. Without a viewport the scale is 0 and the drag is ignored.
    const float perUnit = _viewport ? _viewport->PixelsPerUnit() : 0;
    if (perUnit > 0) SetOffset(_offset + e.delta.y / perUnit);
}

void ScrollView::OnAfterFrame() {
    // The viewport's height follows the window; keep the offset inside the new range.
    SetOffset(_offset);
    // Positive notches scroll towards the top, and the wheel counts only while the pointer is over
    // the list.
    if (const float notches = engine::Input::MouseScroll();
        notches != 0 && _viewport && _viewport->ContainsScreenPoint(engine::Input::MousePosition()))
        SetOffset(_offset - notches * kKeyStep);
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::SceneObject* selected = events ? events->CurrentSelected() : nullptr;
    // Acts only when the selection changes. Doing it each frame would pull the list back to the
    // selected row whenever the wheel or a drag moved away from it.
    if (!selected || _lastSelected.Is(selected)) return;
    _lastSelected = selected;
    for (const Tracked& t : _tracked)
        if (t.control.Is(selected)) ShowRange(t.top, t.bottom);
}

// Places a rectangle by its top left corner in the content; the top is negated because y points
// up, so 120 down becomes -120.
engine::RectLayout ContentRect(float x, float top, float width, float height) {
    return {.anchorMin = {0, 1},
            .anchorMax = {0, 1},
            .pivot = {0, 1},
            .anchoredPosition = {x, -top},
            .sizeDelta = {width, height}};
}

ScreenFrame BuildScreenFrame(engine::World& world, ScreenFrameDef def) {
    ScreenFrame frame;
    engine::Canvas& canvas = CreateShellCanvas(world, def.name, kServicesScreenSortOrder);
    engine::SceneObject& root = canvas.Owner();
    frame.root = &root;
    engine::Transform& rootT = root.GetTransform();

    // The dim takes every press, so nothing below can be played through it; the banner's
    // strip at the bottom stays free.
    auto& dim = ui::CreateImage(rootT, {.name = "Dim",
                                        .layout = ui::Stretch({0, HudLayout::kBannerHeight}),
                                        .color = ShellStyle::kDim});
    const float top = HudLayout::kSafeMargin;
    const float bottom = HudLayout::kSafeMargin;
    // The anchors span the full height, so the negative height takes the two margins off it, and
    // the position shifts the card by half their difference.
    engine::Image& card =
        CreateShellCard(dim.Owner().GetTransform(), {.anchorMin = {0.5f, 0},
                                                     .anchorMax = {0.5f, 1},
                                                     .pivot = {0.5f, 0.5f},
                                                     .anchoredPosition = {0, (bottom - top) / 2},
                                                     .sizeDelta = {kCardWidth, -(top + bottom)}});
    frame.card = &card.Owner().GetTransform();
    frame.title = &ui::CreateText(
        *frame.card, {.name = "Title",
                      .layout = ui::Pinned({0.5f, 1}, {kListWidth, kTitleHeight}, {0, -20}),
                      .text = def.title,
                      .fontSize = 44,
                      .color = ShellStyle::kTextLight});

    // The list area: clips, scrolls, and takes the drags that land between its rows.
    auto& viewport = ui::CreateImage(
        *frame.card, {.name = "List",
                      .layout = {.anchorMin = {0, 0},
                                 .anchorMax = {1, 1},
                                 .pivot = {0.5f, 1},
                                 .anchoredPosition = {0, -def.listTop},
                                 .sizeDelta = {-2 * kCardPadding, -(def.listTop + kListBottom)}},
                      .color = {0, 0, 0, 0.18f}});
    viewport.Owner().AddComponent<engine::RectMask>();
    auto& content = world.CreateObject("Content", &viewport.Owner().GetTransform());
    // As wide as the viewport and pinned to its top, with no height until SetContentHeight gives
    // one.
    auto* contentRect = content.AddComponent<engine::RectTransform>();
    contentRect->SetLayout(
        {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 0}});
    frame.content = &content.GetTransform();
    frame.scroll = viewport.Owner().AddComponent<ScrollView>();
    frame.scroll->Bind(*viewport.Owner().GetComponent<engine::RectTransform>(), *contentRect);
    // A child of the viewport, not of the content, so it stays in place while the list scrolls.
    frame.status =
        &ui::CreateText(viewport.Owner().GetTransform(),
                        {.name = "Status",
                         .layout = ui::Pinned({0.5f, 1}, {kListWidth - 32, 120}, {0, -24}),
                         .text = engine::Tr("GameServices.Loading"),
                         .fontSize = kRowFont,
                         .color = ShellStyle::kTextMuted});

    frame.close =
        &CreateShellButton(*frame.card, {.name = "Close",
                                         .layout = ui::Pinned({0.5f, 0}, kCloseSize, {0, 16}),
                                         .color = ShellStyle::kAccent,
                                         .label = engine::Tr("GameServices.Close"),
                                         .fontSize = 32});

    auto* closer = root.AddComponent<ScreenCloser>();
    closer->onClose = std::move(def.onClose);
    // The close callback holds a checked reference, so a call after the component has gone does
    // nothing.
    const engine::Ref<ScreenCloser> closerRef(closer);
    auto close = [closerRef] {
        if (ScreenCloser* c = closerRef.Get()) c->Close();
    };
    closer->clicks.push_back(frame.close->onClick.Subscribe(close));
    // Both sit on the dim, below the root, so they last as long as the screen does.
    dim.Owner().AddComponent<GamePauseHold>();
    dim.Owner().AddComponent<BackHandler>(BackHandler::Kind::Panel, close);
    if (engine::EventSystem* events = engine::EventSystem::Current())
        events->SetSelected(&frame.close->Owner());
    return frame;
}

// Does nothing for an object without a ScreenCloser or a screen already closing.
void CloseScreen(engine::SceneObject& root) {
    if (auto* closer = root.GetComponent<ScreenCloser>()) closer->Close();
}

void OnClick(engine::SceneObject& root, engine::Button& button, std::function<void()> action) {
    // The subscription is stored with the closer, tying it to the screen's life; without a closer
    // the action is never attached.
    if (auto* closer = root.GetComponent<ScreenCloser>())
        closer->clicks.push_back(button.onClick.Subscribe(std::move(action)));
}

}  // namespace gameservices
