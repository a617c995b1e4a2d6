/*
 * Builds the settings panel and the button canvas that opens it, then runs the panel's scrolling
 * list. BuildSettings creates the canvas, card, viewport and content, binds them to a
 * SettingsList, and BuildRows fills the list and collects the controls in a SettingsControls that
 * is handed to Settings. Each time the panel becomes active the list asks every row's condition
 * again, stacks the shown ones, sizes the card and selects the first control. From then on its
 * frame step refits the card, clamps the scroll and follows the focus. Bind must come before the
 * first Add.
 */
#include "game/shell/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/Settings.h"
#include "game/shell/SettingsActions.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace ui = engine::ui;

namespace {
constexpr float kCardWidth = 640;       // canvas units
// BuildRows adds 12 rows, which need 68 × 11 + 60 = 808, or 1024 with both bands. A 13th would
// bring that to 1092, past this limit, and the full list would then scroll even in a tall window.
constexpr float kMaxCardHeight = 1080;  // canvas units: every row without scrolling
constexpr float kTitleBand = 104;       // canvas units at the card's top for the title
constexpr float kCloseBand = 112;       // canvas units at the card's bottom for Close
constexpr float kRowHeight = 60;        // canvas units
constexpr float kRowStep = 68;          // canvas units between rows
constexpr float kLabelLeft = -296;      // canvas units from the row's centre
// The label spans -296 to -80, so it stops 8 units short of kControlLeft.
constexpr float kLabelWidth = 216;      // canvas units: ends clear of the controls
constexpr float kControlLeft = -72;     // canvas units: sliders, toggles and choosers start here
constexpr engine::Vec2 kSliderSize{190, 12};  // canvas units
// The value starts at -72 + 17 + 190 + 24 = 159 and ends at 269, inside the card's half width of
// 320.
constexpr float kValueWidth = 110;            // canvas units, right of the slider
// Every row's control is centred on one column, so the arrow keys step row by row.
constexpr float kControlCentre = kControlLeft + 17 + kSliderSize.x * 0.5f;
// Equal to kRowStep, so one notch moves the list by exactly one row.
constexpr float kWheelStep = 68;  // canvas units per wheel notch
constexpr float kBarWidth = 6;    // canvas units, the scroll bar
constexpr float kBarInset = 6;    // canvas units from the card's right edge
constexpr float kMinBar = 40;     // canvas units, the bar's shortest length

// The panel's rows, stacked from the top of a content rectangle that moves inside a
// clipping viewport. Rows asked to stay hidden leave no gap.
class SettingsList : public engine::Component, public engine::PointerHandler {
public:
    // Has to run before Add, which reads _content without a check. The other methods test their
    // references and do nothing, or scroll to 0, while one is empty.
    void Bind(engine::RectTransform& card, engine::RectTransform& viewport,
              engine::RectTransform& content, engine::RectTransform& bar) {
        _card = &card;
        _viewport = &viewport;
        _content = &content;
        _bar = &bar;
    }

    // Appends an empty, transparent row and returns its transform for the caller to fill. The row
    // hangs from the content's top centre, but its place is set only by Rebuild. An empty `shown`
    // means the row is always listed. The row's image takes no presses, so a drag that starts
    // between controls reaches the viewport behind it.
    engine::Transform& Add(const std::string& name, std::function<bool()> shown) {
        auto& row = ui::CreateImage(_content->GetTransform(),
                                    {.name = name + " Row",
                                     .layout = {.anchorMin = {0.5f, 1},
                                                .anchorMax = {0.5f, 1},
                                                .pivot = {0.5f, 1},
                                                .sizeDelta = {kCardWidth, kRowHeight}},
                                     .color = {0, 0, 0, 0},
                                     .raycastTarget = false});
        _rows.push_back({&row.Owner(), std::move(shown)});
        return row.GetTransform();
    }

    // Decides which rows show, stacks them and scrolls to the top.
    void Rebuild() {
        int place = 0;
        for (const Row& row : _rows) {
            engine::SceneObject* object = row.object.Get();
            // A row whose object is gone is passed over and takes no place.
            if (!object) continue;
            const bool shown = !row.shown || row.shown();
            object->SetActive(shown);
            if (!shown) continue;
            // `place` advances for shown rows only, which is what closes the gaps: the third shown
            // row sits at -136 however many hidden ones come before it.
            object->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
                {0, -kRowStep * static_cast<float>(place++)});
        }
        // The last row has no gap below it, so n rows take n - 1 steps and one row height; no rows
        // give 0 rather than a negative height.
        _contentHeight = place > 0 ? kRowStep * static_cast<float>(place - 1) + kRowHeight : 0;
        if (engine::RectTransform* content = _content.Get())
            content->SetSizeDelta({0, _contentHeight});
        // The order matters: FitCard reads the new _contentHeight, and ScrollTo then clamps
        // against the viewport, whose height follows the card's.
        FitCard();
        ScrollTo(0);
    }

    float Offset() const { return _offset; }
    // How far the content can move up before its last row meets the viewport's lower edge: 808
    // units of rows in a viewport of 500 leave 308. When everything fits, or there is no viewport,
    // it is 0 and the list stays at its top.
    float MaxOffset() const {
        const engine::RectTransform* viewport = _viewport.Get();
        return viewport ? std::max(0.0f, _contentHeight - viewport->Size().y) : 0;
    }
    // The one place that changes _offset, so the wheel, drags, focus and window changes all get
    // the same clamping. The content hangs from its top edge, so a positive y lifts it and brings
    // lower rows into view.
    void ScrollTo(float offset) {
        _offset = std::clamp(offset, 0.0f, MaxOffset());
        if (engine::RectTransform* content = _content.Get())
            content->SetAnchoredPosition({0, _offset});
        ShowBar();
    }

protected:
    // Rebuild comes first because FirstControl picks from the rows it has just switched on.
    // Clearing _lastSelected makes the next OnFrame treat the selected control as newly focused
    // and reveal its row.
    void OnBecameActive() override {
        Rebuild();
        if (engine::EventSystem* events = engine::EventSystem::Current())
            events->SetSelected(FirstControl());
        _lastSelected = nullptr;
    }

    // The card is fitted before the scroll is clamped again, so a window that grew cannot leave an
    // empty stretch below the last row. The wheel counts only while the pointer is over the
    // viewport, and a positive notch moves back towards the top.
    void OnFrame() override {
        FitCard();
        ScrollTo(_offset);  // the viewport may have changed with the window
        engine::RectTransform* viewport = _viewport.Get();
        if (!viewport) return;
        if (const float notches = engine::Input::MouseScroll();
            notches != 0 && viewport->ContainsScreenPoint(engine::Input::MousePosition()))
            ScrollTo(_offset - notches * kWheelStep);
        // A newly focused row is scrolled into view; a row focused already is left alone so
        // the wheel and drags can move away from it.
        engine::EventSystem* events = engine::EventSystem::Current();
        engine::SceneObject* selected = events ? events->CurrentSelected() : nullptr;
        // Comparing with the last selection is what limits Reveal to changes of focus; calling it
        // every frame would pull the list back after each wheel turn.
        if (selected != _lastSelected.Get()) {
            _lastSelected = selected;
            if (selected) Reveal(*selected);
        }
    }

    // The drag arrives in screen pixels and the offset is in canvas units, so a 30 pixel drag at
    // 1.5 pixels per unit moves the list by 20. The 0.001 floor keeps the division from meeting
    // zero.
    void OnPointerDrag(const engine::PointerEvent& e) override {
        if (engine::RectTransform* viewport = _viewport.Get())
            ScrollTo(_offset + e.delta.y / std::max(0.001f, viewport->PixelsPerUnit()));
    }

private:
    struct Row {
        // A reference that may come back empty, so every loop over the rows checks it before use.
        engine::Ref<engine::SceneObject> object;
        std::function<bool()> shown;
    };

    // The card grows with the window up to every row, and shrinks to the room between the
    // top margin and the banner strip, centred in that room.
    void FitCard() {
        // The room is the rectangle of the card's parent, the full-screen panel; without a card, a
        // parent or such a rectangle the size is left as it is.
        engine::RectTransform* card = _card.Get();
        const engine::Transform* parent = card ? card->GetTransform().Parent() : nullptr;
        const auto* room = parent ? parent->Owner().GetComponent<engine::RectTransform>() : nullptr;
        if (!room) return;
        const float wanted = _contentHeight + kTitleBand + kCloseBand;
        const float free = room->Size().y - HudLayout::kSafeMargin - HudLayout::kBottomEdge;
        // With all 12 rows `wanted` is 1024. If only 700 units are free the card becomes 700, the
        // viewport keeps 700 - 216 = 484, and the remaining 324 are reached by scrolling.
        const float height = std::min({wanted, kMaxCardHeight, free});
        card->SetSizeDelta({kCardWidth, height});
        // The card is anchored at the room's centre, so moving it by half the difference of the
        // two margins leaves it centred between them.
        card->SetAnchoredPosition({0, (HudLayout::kBottomEdge - HudLayout::kSafeMargin) / 2});
    }

    // A thin bar beside the rows tells that there are more, and where the view is.
    void ShowBar() {
        engine::RectTransform* bar = _bar.Get();
        const engine::RectTransform* viewport = _viewport.Get();
        if (!bar || !viewport) return;
        const float view = viewport->Size().y, max = MaxOffset();
        bar->Owner().SetActive(max > 0);
        // Leaves before the divisions below, as `max` and _contentHeight are both divisors.
        if (max <= 0 || _contentHeight <= 0) return;
        // The bar is to the viewport as the viewport is to the rows: a view of 400 over 808 gives
        // about 198. The floor keeps it visible when the list is much longer than the view.
        const float length = std::max(kMinBar, view * view / _contentHeight);
        bar->SetSizeDelta({kBarWidth, length});
        // The bar travels what its own length leaves free, in step with the scroll. With a view of
        // 400, a length of 198 and half of the scroll used, it sits 101 below the top; at full
        // scroll its lower end meets the viewport's.
        bar->SetAnchoredPosition({-kBarInset, -(view - length) * _offset / max});
    }

    // Finds the row that holds the selected object by walking up its parents, then scrolls just
    // far enough to show that row whole. A selection outside the rows, such as the Close button,
    // moves nothing.
    void Reveal(const engine::SceneObject& selected) {
        const engine::RectTransform* viewport = _viewport.Get();
        for (const Row& row : _rows) {
            const engine::SceneObject* object = row.object.Get();
            if (!object || !viewport) continue;
            bool inside = false;
            for (const engine::Transform* t = &selected.GetTransform(); t && !inside;
                 t = t->Parent())
                inside = &t->Owner() == object;
            if (!inside) continue;
            // Rows hang at negative y from the content's top, so the negated position is in the
            // same measure as _offset. The sixth shown row spans 340 to 400; in a view of 300
            // scrolled to 0 its bottom is out of sight and the list moves to 100.
            const float top = -object->GetComponent<engine::RectTransform>()->AnchoredPosition().y;
            const float bottom = top + kRowHeight;
            if (top < _offset) ScrollTo(top);
            if (bottom > _offset + viewport->Size().y) ScrollTo(bottom - viewport->Size().y);
            return;
        }
    }

    // The first selectable control in the first shown row that has one, in list order. A null
    // result means that no shown row has a control, and it is passed to SetSelected as it is.
    engine::SceneObject* FirstControl() const {
        for (const Row& row : _rows)
            if (engine::SceneObject* object = row.object.Get(); object && object->ActiveSelf())
                for (engine::Selectable* s : object->GetComponentsInChildren<engine::Selectable>())
                    return &s->Owner();
        return nullptr;
    }

    // Set by Bind and empty until then.
    engine::Ref<engine::RectTransform> _card, _viewport, _content, _bar;
    std::vector<Row> _rows;
    engine::Ref<engine::SceneObject> _lastSelected;
    // _contentHeight is the height of the shown rows as of the last Rebuild; _offset is how far
    // the content is lifted, from 0 to MaxOffset. Both are in canvas units.
    float _contentHeight = 0, _offset = 0;
};

// Keeps a subscription as long as its object lives.
class Hook : public engine::Component {
public:
    engine::Subscription subscription;
};

// Shows a slider's value next to it while the panel is open.
class SliderValueText : public engine::Component {
public:
    void Bind(engine::Slider& slider, engine::Text& text,
              std::function<std::string(float)> format) {
        _slider = &slider;
        _text = &text;
        _format = std::move(format);
        // Fills the text at once, so it is right before the first frame has passed.
        OnAfterFrame();
    }

protected:
    void OnAfterFrame() override {
        // The text is made anew after each frame instead of on a change event, so a level name
        // also follows a change of language. The check has a second use: _format is empty until
        // Bind, and calling an empty std::function throws.
        if (_slider && _text) _text->SetText(_format(_slider->Value()));
    }

private:
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _text;
    std::function<std::string(float)> _format;
};

// Rounds to the nearest whole percent: 0.456 shows as 46%.
std::string Percent(float volume) {
    return engine::FormatInt(std::lround(volume * 100)) + "%";
}

// The slider hands over a float, so it is rounded to an index first. An index outside the list of
// names gives an empty text instead of a read past its end. The name is part of the term, so each
// quality level needs its own "Settings.Quality." entry.
std::string LevelName(float level) {
    const auto& names = engine::Application::QualityLevelNames();
    const long index = std::lround(level);
    return index >= 0 && index < static_cast<long>(names.size())
               ? engine::Tr("Settings.Quality." + names[static_cast<size_t>(index)])
               : "";
}

// Turns a left edge into the centre that ui::Centered expects: a slider 190 wide starting at -55
// is centred on -55 + 95 = 40, which is kControlCentre.
engine::RectLayout LeftAligned(engine::Vec2 size, float left) {
    return ui::Centered(size, {left + size.x * 0.5f, 0});
}

// Returns the label so that a caller can restyle it, as the Version row does with its colour.
engine::Text& RowLabel(engine::Transform& row, const std::string& name, const char* term) {
    engine::Text& label =
        ui::CreateText(row, {.name = name + " Label",
                             .layout = LeftAligned({kLabelWidth, kRowHeight}, kLabelLeft),
                             .fontSize = 30,
                             .color = ShellStyle::kTextLight,
                             .alignment = engine::TextAlignment::MiddleLeft});
    return Localize(label, term);
}

// Label on the left, slider in the control column, value to its right. `max` is 1 for volumes and
// the last index for quality levels, and `format` turns the raw slider value into the text beside
// it.
engine::Slider& SliderRow(engine::Transform& row, const std::string& name, const char* term,
                          float max, bool whole, std::function<std::string(float)> format) {
    RowLabel(row, name, term);
    engine::Slider& slider = CreateShellSlider(
        row, {.name = name + " Slider",
              .layout = LeftAligned(kSliderSize, kControlLeft + 17),  // the knob's half inside
              .maxValue = max,
              .wholeNumbers = whole});
    // The 17 is half of the knob's 34 units in ShellWidgets.cpp, here and in kControlCentre; a
    // knob of another size needs all of these changed together.
    const float valueLeft = kControlLeft + 17 + kSliderSize.x + 24;
    engine::Text& value =
        ui::CreateText(row, {.name = name + " Value",
                             .layout = LeftAligned({kValueWidth, kRowHeight}, valueLeft),
                             .fontSize = 26,
                             .color = ShellStyle::kTextMuted,
                             .alignment = engine::TextAlignment::MiddleLeft});
    value.Owner().AddComponent<TextFit>();
    value.Owner().AddComponent<SliderValueText>()->Bind(slider, value, std::move(format));
    return slider;
}

engine::Toggle& ToggleRow(engine::Transform& row, const std::string& name, const char* term) {
    RowLabel(row, name, term);
    return ui::CreateToggle(row, {.name = name + " Toggle",
                                  .layout = ui::Centered({52, 52}, {kControlCentre, 0}),
                                  .box = ShellStyle::kTrack,
                                  .check = ShellStyle::kAccentAlt});
}

// A row that is one wide button.
engine::Button& ButtonRow(engine::Transform& row, const std::string& name, const char* term) {
    engine::Button& button = CreateShellButton(row, {.name = name,
                                                     .layout = ui::Stretch({24, 2}, {24, 2}),
                                                     .color = ShellStyle::kAccentSoft,
                                                     .fontSize = 30});
    return Localize(button, term);
}

// A button row that raises `action`, shown only while something listens to it.
engine::Button& ActionRow(SettingsList& rows, const std::string& name, const char* term,
                          engine::Event<>& action) {
    // The condition and the click handler keep a reference to the event, not a copy, so the event
    // has to outlive the row. Those in SettingsActions are namespace variables and do.
    engine::Button& button =
        ButtonRow(rows.Add(name, [&action] { return action.HasListeners(); }), name, term);
    button.Owner().AddComponent<Hook>()->subscription =
        button.onClick.Subscribe([&action] { action.Raise(); });
    return button;
}

// The "More games" row: a button named "MoreGamesLink". The link's component goes on the
// returned object and handles the button's onClick; the row shows only while something
// listens to that click.
engine::SceneObject& MoreGamesRow(SettingsList& rows) {
    // The condition has to be given to Add before the button exists, since the button is built on
    // the row that Add returns. Both sides therefore share this holder, which is filled
    // afterwards; until then the condition answers false.
    auto button = std::make_shared<engine::Ref<engine::Button>>();
    engine::Transform& row = rows.Add("MoreGamesLink", [button] {
        const engine::Button* b = button->Get();
        return b && b->onClick.HasListeners();
    });
    *button = &ButtonRow(row, "MoreGamesLink", "Settings.MoreGames");
    return (*button)->Owner();
}

// Every row, top to bottom. The Version row last, as the list's quiet end.
void BuildRows(SettingsList& rows, SettingsControls& controls) {
    // The volume rows pass no condition, so they are always listed, and the Music slider is the
    // control that gets the focus when the panel opens.
    controls.musicVolume =
        &SliderRow(rows.Add("Music", nullptr), "Music", "Settings.Music", 1, false, Percent);
    controls.soundVolume =
        &SliderRow(rows.Add("Sound", nullptr), "Sound", "Settings.Sound", 1, false, Percent);
    controls.adsVolume = &SliderRow(rows.Add("Ads volume", nullptr), "Ads volume",
                                    "Settings.AdsVolume", 1, false, Percent);
    controls.vibroEnabled =
        &ToggleRow(rows.Add("Vibration", nullptr), "Vibration", "Settings.Vibration");
    // Whole steps from 0 to the last index: three quality names give a slider from 0 to 2. The
    // size becomes a float before 1 is taken off, since an unsigned 0 would wrap round to a huge
    // number.
    const float lastLevel = static_cast<float>(engine::Application::QualityLevelNames().size()) - 1;
    controls.qualityLevel = &SliderRow(rows.Add("Quality", nullptr), "Quality", "Settings.Quality",
                                       lastLevel, true, LevelName);

    // With a single language there is nothing to choose, so the row is left out.
    engine::Transform& language =
        rows.Add("Language", [] { return engine::Localization::Current().Languages().size() > 1; });
    RowLabel(language, "Language", "Settings.Language");
    controls.languageButton =
        &CreateShellButton(language, {.name = "Language Choice",
                                      .layout = ui::Centered({236, 56}, {kControlCentre, 0}),
                                      .color = ShellStyle::kTrack,
                                      .fontSize = 28});
    // Looks up the child that CreateShellButton names "Label"; under another name it would not be
    // found and the language would not be shown. The text comes from a function instead of a term
    // because it depends on the current language.
    if (engine::Transform* label = controls.languageButton->GetTransform().Find("Label"))
        if (auto* text = label->Owner().GetComponent<engine::Text>())
            Localize(*text, [] {
                const engine::Localization& l10n = engine::Localization::Current();
                return "< " + l10n.NameOf(l10n.Language()) + " >";
            });

    controls.showFps = &ToggleRow(
        rows.Add("Show FPS", [] { return SettingsActions::ShowFpsChanged.HasListeners(); }),
        "Show FPS", "Settings.ShowFps");
    // Kept in the controls, unlike the two action rows below, because BuildSettings adds a second
    // handler to it.
    controls.howToPlay =
        &ActionRow(rows, "How to play", "Settings.HowToPlay", SettingsActions::HowToPlay);
    ActionRow(rows, "Back up progress", "Settings.BackUp", SettingsActions::BackUpProgress);
    ActionRow(rows, "Restore", "Settings.Restore", SettingsActions::RestoreProgress);
    MoreGamesRow(rows);

    engine::Transform& version = rows.Add("Version", nullptr);
    RowLabel(version, "Version", "Settings.Version").SetColor(ShellStyle::kTextMuted);
    controls.versionText =
        &ui::CreateText(version, {.name = "Version Value",
                                  .layout = LeftAligned({300, kRowHeight}, kControlLeft),
                                  .fontSize = 26,
                                  .color = ShellStyle::kTextMuted,
                                  .alignment = engine::TextAlignment::MiddleLeft});
    controls.versionText->Owner().AddComponent<TextFit>();
}

}  // namespace

// Builds everything in its active state and hides the panel and the settings button's canvas at
// the end. Settings sits on the canvas, not on the panel, so closing the panel does not switch it
// off.
SettingsViews BuildSettings(engine::World& world) {
    engine::Canvas& canvas =
        CreateShellCanvas(world, "Settings", ShellStyle::kSettingsPanelSortOrder);
    engine::Transform& root = canvas.Owner().GetTransform();

    // The dim layer takes every press, so the game below cannot be played through it.
    auto& dim = ui::CreateImage(
        root, {.name = "Panel", .layout = ui::Stretch(), .color = ShellStyle::kDim});
    engine::SceneObject& panel = dim.Owner();
    // The height of 640 is only a starting value, as FitCard replaces it.
    engine::Image& card = CreateShellCard(panel.GetTransform(), ui::Centered({kCardWidth, 640}));
    engine::Transform& face = card.Owner().GetTransform();
    Localize(ui::CreateText(face, {.name = "Title",
                                   .layout = ui::Pinned({0.5f, 1}, {560, 72}, {0, -18}),
                                   .fontSize = 48,
                                   .color = ShellStyle::kTextLight}),
             "Settings.Title");

    // The list takes presses between its rows, so a drag there scrolls it; what it shows
    // beyond its viewport is clipped, for the eye and for the pointer.
    auto& viewport = ui::CreateImage(face, {.name = "Settings List",
                                            .layout = ui::Stretch({0, kCloseBand}, {0, kTitleBand}),
                                            .color = {0, 0, 0, 0}});
    viewport.Owner().AddComponent<engine::RectMask>();
    // Stretches to the viewport's width and hangs from its top; Rebuild sets the height and
    // ScrollTo the position.
    auto& content = ui::CreateImage(viewport.GetTransform(), {.name = "Rows",
                                                              .layout = {.anchorMin = {0, 1},
                                                                         .anchorMax = {1, 1},
                                                                         .pivot = {0.5f, 1},
                                                                         .sizeDelta = {0, 0}},
                                                              .color = {0, 0, 0, 0},
                                                              .raycastTarget = false});
    // The scroll bar runs down a frame of the list's height, beside the rows.
    auto& track = ui::CreateImage(face, {.name = "Scroll Track",
                                         .layout = ui::Stretch({0, kCloseBand}, {0, kTitleBand}),
                                         .color = {0, 0, 0, 0},
                                         .raycastTarget = false});
    // The bar belongs to the track and not to the viewport, so it is neither clipped nor moved
    // with the rows. The track uses the viewport's insets because ShowBar places the bar by the
    // viewport's height.
    auto& bar =
        ui::CreateImage(track.GetTransform(), {.name = "Scroll Bar",
                                               .layout = {.anchorMin = {1, 1},
                                                          .anchorMax = {1, 1},
                                                          .pivot = {1, 1},
                                                          .sizeDelta = {kBarWidth, kMinBar}},
                                               .color = ShellStyle::kTextMuted,
                                               .raycastTarget = false});
    // The list sits on the viewport's object, the one whose image takes the presses, so that drags
    // reach its OnPointerDrag.
    auto* list = viewport.Owner().AddComponent<SettingsList>();
    list->Bind(*card.GetComponent<engine::RectTransform>(),
               *viewport.GetComponent<engine::RectTransform>(),
               *content.GetComponent<engine::RectTransform>(),
               *bar.GetComponent<engine::RectTransform>());

    SettingsControls controls;
    BuildRows(*list, controls);
    controls.panel = &panel;
    controls.closeButton =
        &Localize(CreateShellButton(face, {.name = "Close",
                                           .layout = ui::Pinned({0.5f, 0}, {240, 68}, {0, 20}),
                                           .color = ShellStyle::kAccent,
                                           .fontSize = 32}),
                  "Settings.Close");

    auto* settings = canvas.Owner().AddComponent<Settings>();
    // A world without an AudioWorld still gets its settings, only with no mixer set.
    if (engine::AudioWorld* audio = world.GetSystem<engine::AudioWorld>())
        settings->SetAudioMixer(&audio->Mixer());
    settings->SetControls(controls);
    // This and the BackHandler go on the panel, the object that is switched on and off, and not on
    // the canvas, which stays active.
    panel.AddComponent<GamePauseHold>();
    // The handlers below hold these references instead of raw pointers and check each one when
    // they run, as either object may be gone by then.
    const engine::Ref<engine::SceneObject> panelRef(&panel);
    const engine::Ref<Settings> settingsRef(settings);
    // The tutorial starts over the game: the panel gives way to it.
    if (controls.howToPlay)
        controls.howToPlay->Owner().AddComponent<Hook>()->subscription =
            controls.howToPlay->onClick.Subscribe([panelRef, settingsRef] {
                if (engine::SceneObject* p = panelRef.Get()) p->SetActive(false);
                if (Settings* s = settingsRef.Get()) s->CloseSettings();
            });
    panel.AddComponent<BackHandler>(BackHandler::Kind::Panel, [panelRef, settingsRef] {
        if (engine::SceneObject* p = panelRef.Get()) p->SetActive(false);
        if (Settings* s = settingsRef.Get()) s->CloseSettings();
    });
    // Hidden only after the wiring. Making it active again runs the list's OnBecameActive, so the
    // rows' conditions are asked afresh at each opening.
    panel.SetActive(false);

    // A canvas of its own, so the button can be shown and hidden apart from the panel. Its sort
    // order of 50 is below the panel's 60, so the dim layer covers it while the panel is open.
    engine::Canvas& buttonCanvas =
        CreateShellCanvas(world, "SettingsButton", ShellStyle::kSettingsButtonSortOrder);
    engine::SceneObject& buttonRoot = buttonCanvas.Owner();
    engine::Button& open = CreateShellButton(
        buttonRoot.GetTransform(), {.name = "Open Settings",
                                    .layout = ui::Pinned({0, 1}, HudLayout::kSettingsButtonSize,
                                                         HudLayout::kSettingsButtonOffset),
                                    .color = ShellStyle::kAccent,
                                    .fontSize = 24});
    Localize(open, "Settings.Open");
    // The button lives as long as the settings; the subscription rides on the settings.
    settings->BindOpenButton(open);
    buttonRoot.SetActive(false);
    return {settings, &buttonRoot, &panel};
}
