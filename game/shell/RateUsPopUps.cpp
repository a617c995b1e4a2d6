/*
 * Builds the rate-us and thank-you pop-ups once, hidden, and hands them to RateUsManager, which
 * decides when they show. The review dialog is different: it is made anew each time the review
 * presenter is called and destroyed on its answer. Control runs from a star press to the manager,
 * which may lead to the review dialog, and from the ReviewWasLeft event to the thank-you pop-up.
 * The star image must be registered before a row of stars is made, and object names double as
 * lookup keys for the functions that find open controls.
 */
#include "game/shell/RateUsPopUps.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Sprites.h"
#include "engine/services/Localization.h"
#include "engine/services/ReviewDialog.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/analytics/RateUsManager.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GamePause.h"
#include "game/shell/SelectOnOpen.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"
#include "game/shell/UI_ButtonClick.h"

namespace ui = engine::ui;

namespace {
// Above the games and the menu, below the settings panel's questions and the loading screen.
constexpr int kRateUsSortOrder = 70;
// Above the rate-us pop-ups, so a review dialog opened while one of them shows lies on top.
constexpr int kReviewSortOrder = 75;

constexpr engine::Vec2 kRateCard{600, 500};    // canvas units: fits a portrait canvas
constexpr engine::Vec2 kThanksCard{560, 330};  // canvas units
constexpr engine::Vec2 kReviewCard{600, 440};  // canvas units
constexpr engine::Vec2 kStarSize{88, 88};      // canvas units
// Stars 88 wide leave gaps of 16, and five of them span 4 * 104 + 88 = 504 units, inside the 600
// of the rate-us and review cards.
constexpr float kStarStep = 104;               // canvas units between star centres
constexpr engine::Vec2 kAnswerSize{250, 76};   // canvas units
// Used with both signs for a pair of answers: 250 wide at -140 and 140, they leave 30 units
// between them and reach 265 to either side.
constexpr float kAnswerX = 140;                // canvas units from the card's centre

// Texts shown by term, set again when the language changes.
class LocalizedLabels : public engine::Component {
public:
    // Sets the text at once, since LanguageChanged covers only later changes, then remembers the
    // pair. The term is moved last, after Tr has used it.
    void Add(engine::Text* text, std::string term) {
        if (!text) return;
        text->SetText(engine::Tr(term));
        _labels.emplace_back(text, std::move(term));
    }
    void Add(engine::Button* button, std::string term) {
        // Finds the caption among the button's children; a button without one passes null on,
        // which the other overload ignores.
        if (button)
            Add(button->Owner().GetComponentInChildren<engine::Text>(true), std::move(term));
    }
    // Click subscriptions of the pop-up, kept here so that they live as long as its root object.
    std::vector<engine::Subscription> bindings;

protected:
    void OnCreated() override {
        _languageChanged = engine::Localization::LanguageChanged.Subscribe([this] {
            for (auto& [text, term] : _labels)
                if (engine::Text* t = text.Get()) t->SetText(engine::Tr(term));
        });
    }

private:
    std::vector<std::pair<engine::Ref<engine::Text>, std::string>> _labels;
    engine::Subscription _languageChanged;
};

void Hide(const engine::Ref<engine::SceneObject>& object) {
    // Handlers hold a Ref, not a pointer, so a press that comes after the pop-up was destroyed
    // does nothing.
    if (engine::SceneObject* o = object.Get()) o->SetActive(false);
}

// A hidden root canvas that dims what is below and takes every press while it is open.
engine::Canvas& CreatePopUpCanvas(engine::World& world, const char* name, int sortOrder) {
    engine::Canvas& canvas = CreateShellCanvas(world, name, sortOrder);
    canvas.Owner().AddComponent<GamePauseHold>();
    return canvas;
}

engine::Transform& CreateDimmedCard(engine::SceneObject& root, engine::Vec2 size) {
    // The dim image is the card's parent and fills the canvas, so it lies behind the card and
    // around it.
    auto& dim = ui::CreateImage(
        root.GetTransform(), {.name = "Dim", .layout = ui::Stretch(), .color = ShellStyle::kDim});
    return CreateShellCard(dim.Owner().GetTransform(), ui::Centered(size)).Owner().GetTransform();
}

engine::Text& CreateLabel(engine::Transform& card, const char* name, engine::Vec2 size, float y,
                          float fontSize, engine::Color color) {
    return ui::CreateText(
        card,
        {.name = name, .layout = ui::Centered(size, {0, y}), .fontSize = fontSize, .color = color});
}

std::array<engine::Button*, 5> CreateStars(engine::Transform& card, float y, engine::Color color) {
    std::array<engine::Button*, 5> stars{};
    for (int i = 0; i < 5; ++i) {
        // Centres the row on the card: i = 0..4 gives -208, -104, 0, 104 and 208.
        const float x = (static_cast<float>(i) - 2) * kStarStep;
        // The names run from "Star 1" to "Star 5", and CurrentReviewDialog finds the stars by
        // them. The sprite name has to match the one RegisterStarSprite uses.
        engine::Button& star = ui::CreateButton(card, {.name = "Star " + std::to_string(i + 1),
                                                       .layout = ui::Centered(kStarSize, {x, y}),
                                                       .color = color,
                                                       .sprite = "star"});
        star.Owner().AddComponent<UI_ButtonClick>();
        stars[static_cast<size_t>(i)] = &star;
    }
    return stars;
}

// The open review dialog, if any.
engine::Ref<engine::SceneObject>& ReviewRoot() {
    // ShowReviewDialog sets this and CurrentReviewDialog reads it. As a Ref it turns null by
    // itself when the dialog is destroyed.
    static engine::Ref<engine::SceneObject> root;
    return root;
}

// Calls `done` once with the result: 1 to 5 for a star, 0 for Not Now or the back action.
void ShowReviewDialog(engine::World& world, std::function<void(int)> done) {
    engine::Canvas& canvas = CreatePopUpCanvas(world, "Review Dialog", kReviewSortOrder);
    engine::SceneObject& root = canvas.Owner();
    // Opened over a game, it must outlive that game's scene: only an answer ends it.
    world.KeepAcrossLoads(root);
    auto* labels = root.AddComponent<LocalizedLabels>();
    engine::Transform& card = CreateDimmedCard(root, kReviewCard);
    labels->Add(&CreateLabel(card, "Title", {540, 60}, 150, 38, ShellStyle::kTextLight),
                "Review.Title");
    labels->Add(&CreateLabel(card, "Body", {540, 70}, 85, 26, ShellStyle::kTextMuted),
                "Review.Body");
    const auto stars = CreateStars(card, -5, ShellStyle::kTextMuted);
    engine::Button& notNow =
        CreateShellButton(card, {.name = "Not Now",
                                 .layout = ui::Centered(kAnswerSize, {0, -150}),
                                 .color = ShellStyle::kTrack,
                                 .fontSize = 30});
    labels->Add(&notNow, "Review.NotNow");
    ReviewRoot() = &root;

    // Answered once: the dialog goes, then the review hears how it ended.
    auto answered = std::make_shared<bool>(false);
    const engine::Ref<engine::SceneObject> self(&root);
    // Every control ends here. Each subscription holds its own copy of this lambda, so the flag is
    // a shared_ptr: a plain bool would be separate in each copy, and a second press could report
    // again.
    const auto answer = [answered, self, done = std::move(done)](int chosen) {
        if (*answered) return;
        *answered = true;
        if (engine::SceneObject* object = self.Get()) {
            // Hidden before it is destroyed, so CurrentReviewDialog stops reporting it at once,
            // whenever the destruction takes effect.
            object->SetActive(false);
            object->GetWorld().Destroy(*object);
        }
        // Called last, with the dialog already out of the way, so `done` is free to open another
        // pop-up.
        if (done) done(chosen);
    };
    for (int i = 0; i < 5; ++i)
        labels->bindings.push_back(stars[static_cast<size_t>(i)]->onClick.Subscribe(
            [answer, chosen = i + 1] { answer(chosen); }));
    labels->bindings.push_back(notNow.onClick.Subscribe([answer] { answer(0); }));
    root.AddComponent<BackHandler>(BackHandler::Kind::Panel, [answer] { answer(0); });
    // The dialog is open as soon as it is built, so the selection is set here by hand. It starts
    // on Not Now, so a hasty confirm gives no rating.
    if (engine::EventSystem* events = engine::EventSystem::Current())
        events->SetSelected(&notNow.Owner());
}

// The inside of a five-pointed star around the centre, radius 1 at the points.
bool InStar(float x, float y) {
    constexpr float kPi = 3.14159265f;
    constexpr float kInner = 0.45f;
    std::array<engine::Vec2, 10> corners{};
    for (int i = 0; i < 10; ++i) {
        // Corners go round in steps of 36 degrees from straight up. Even ones are points at radius
        // 1 and odd ones notches at 0.45: corner 0 is (0, 1), corner 1 at 126 degrees is about
        // (-0.26, 0.36).
        const float angle = kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? 1.0f : kInner;
        corners[static_cast<size_t>(i)] = {r * std::cos(angle), r * std::sin(angle)};
    }
    bool inside = false;
    // j trails i by one and starts at the last corner, so the edge that closes the outline is
    // tested too.
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const engine::Vec2 a = corners[i], b = corners[j];
        // Even-odd rule: a ray to the right of the point flips `inside` at each edge it crosses,
        // and an odd number of crossings means inside. The first test wants the edge's ends on
        // different sides of y; it also rules out level edges, for which the division would be by
        // zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}
}  // namespace

void RegisterStarSprite() {
    constexpr int kSize = 64;
    constexpr int kSamples = 4;  // per axis, for smooth edges
    // White and fully transparent: only alpha is written below, so the star's colour is left to
    // the button that shows it.
    engine::Bitmap image = engine::Bitmap::Filled(kSize, kSize, 255, 255, 255, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples lie at the centres of a 4 by 4 grid within the pixel, at 0.125,
                    // 0.375, 0.625 and 0.875 of its width, then scaled to 0..1 across the image.
                    const float px = (static_cast<float>(x) + (sx + 0.5f) / kSamples) / kSize;
                    const float py = (static_cast<float>(y) + (sy + 0.5f) / kSamples) / kSize;
                    // Rows run top-down; the star points up and sits a little low to look centred.
                    covered += InStar(px * 2.1f - 1.05f, (1 - py) * 2.1f - 1.15f);
                }
            // Alpha is the share of the 16 samples inside the star: 16 give 255, 8 give 2040 / 16
            // = 127, none give 0. Multiplying before dividing keeps the integer result from
            // collapsing to 0 or 255.
            image.Pixel(x, y)[3] = static_cast<uint8_t>(255 * covered / (kSamples * kSamples));
        }
    engine::Sprites::Register("star", engine::Texture::Create(std::move(image)));
}

ReviewDialogViews CurrentReviewDialog() {
    ReviewDialogViews views;
    engine::SceneObject* root = ReviewRoot().Get();
    // With no dialog, or one already answered, the views come back as they were default-made.
    if (!root || !root->ActiveSelf()) return views;
    views.root = root;
    const auto buttons = root->GetComponentsInChildren<engine::Button>();
    for (engine::Button* b : buttons) {
        // Matches by the names given in ShowReviewDialog and CreateStars; a name changed there has
        // to change here too.
        const std::string& name = b->Owner().Name();
        if (name == "Not Now") views.notNow = b;
        for (int i = 0; i < 5; ++i)
            if (name == "Star " + std::to_string(i + 1)) views.stars[i] = b;
    }
    return views;
}

RateUsViews BuildRateUs(engine::World& world) {
    // Comes before CreateStars, which asks for the sprite by name.
    RegisterStarSprite();
    engine::ReviewManager::Configure(engine::ReviewSettings::FromConfig(
        engine::AppConfig::Load(engine::Application::DataFolder())));
    // Looks up the current world at each call and does not capture `world`, since a review may be
    // asked for much later. Without a world it answers 0, so the caller still hears an end to its
    // request.
    engine::ReviewManager::SetPresenter([](std::function<void(int)> done) {
        if (engine::World* current = engine::World::Current())
            ShowReviewDialog(*current, std::move(done));
        else if (done)
            done(0);
    });

    RateUsViews views;
    engine::SceneObject& managerObject = world.CreateObject("RateUsManager");
    views.manager = managerObject.AddComponent<RateUsManager>();
    // Handlers reach the manager through this Ref, so an answer given after it was destroyed only
    // closes the pop-up.
    const engine::Ref<RateUsManager> manager(views.manager);

    // The rate-us pop-up.
    engine::SceneObject& rate = CreatePopUpCanvas(world, "Rate Us", kRateUsSortOrder).Owner();
    views.rateUsPopUp = &rate;
    auto* rateLabels = rate.AddComponent<LocalizedLabels>();
    engine::Transform& rateCard = CreateDimmedCard(rate, kRateCard);
    rateLabels->Add(&CreateLabel(rateCard, "Title", {540, 60}, 170, 40, ShellStyle::kTextLight),
                    "RateUs.Title");
    rateLabels->Add(&CreateLabel(rateCard, "Body", {540, 80}, 100, 28, ShellStyle::kTextMuted),
                    "RateUs.Body");
    const auto stars = CreateStars(rateCard, 0, ShellStyle::kAccent);
    std::copy(stars.begin(), stars.end(), views.stars);
    views.later =
        &CreateShellButton(rateCard, {.name = "Later",
                                      .layout = ui::Centered(kAnswerSize, {-kAnswerX, -160}),
                                      .color = ShellStyle::kAccentAlt,
                                      .fontSize = 30});
    views.refuse =
        &CreateShellButton(rateCard, {.name = "Refuse",
                                      .layout = ui::Centered(kAnswerSize, {kAnswerX, -160}),
                                      .color = ShellStyle::kTrack,
                                      .fontSize = 30});
    rateLabels->Add(views.later, "RateUs.Later");
    rateLabels->Add(views.refuse, "RateUs.Refuse");

    const engine::Ref<engine::SceneObject> rateRef(&rate);
    // The pop-up closes first, then the answer runs (acceptance may open another dialog).
    const auto answer = [rateRef, manager](auto action) {
        Hide(rateRef);
        if (RateUsManager* m = manager.Get()) action(*m);
    };
    // Each handler captures its own rating by value, i + 1: the fourth star calls
    // RateUsWithRating(4).
    for (int i = 0; i < 5; ++i)
        rateLabels->bindings.push_back(views.stars[i]->onClick.Subscribe([answer, rating = i + 1] {
            answer([rating](RateUsManager& m) { m.RateUsWithRating(rating); });
        }));
    // Shared by the Later button and the back action, so backing out counts as "later" and never
    // as a refusal.
    const auto later = [answer] { answer([](RateUsManager& m) { m.OnClickRateUsLater(); }); };
    rateLabels->bindings.push_back(views.later->onClick.Subscribe(later));
    rateLabels->bindings.push_back(views.refuse->onClick.Subscribe(
        [answer] { answer([](RateUsManager& m) { m.Refuse(); }); }));
    rate.AddComponent<BackHandler>(BackHandler::Kind::Panel, later);
    rate.AddComponent<SelectOnOpen>(&views.later->Owner());

    // The thank-you pop-up, once the review or the store page is done.
    engine::SceneObject& thanks =
        CreatePopUpCanvas(world, "Rate Us Thanks", kRateUsSortOrder).Owner();
    views.thanksPopUp = &thanks;
    auto* thanksLabels = thanks.AddComponent<LocalizedLabels>();
    engine::Transform& thanksCard = CreateDimmedCard(thanks, kThanksCard);
    thanksLabels->Add(&CreateLabel(thanksCard, "Title", {500, 60}, 90, 40, ShellStyle::kTextLight),
                      "RateUs.ThanksTitle");
    thanksLabels->Add(&CreateLabel(thanksCard, "Body", {500, 70}, 20, 28, ShellStyle::kTextMuted),
                      "RateUs.ThanksBody");
    views.thanksOk = &CreateShellButton(thanksCard, {.name = "Ok",
                                                     .layout = ui::Centered(kAnswerSize, {0, -100}),
                                                     .color = ShellStyle::kAccent,
                                                     .fontSize = 30});
    thanksLabels->Add(views.thanksOk, "RateUs.ThanksOk");
    const engine::Ref<engine::SceneObject> thanksRef(&thanks);
    thanksLabels->bindings.push_back(
        views.thanksOk->onClick.Subscribe([thanksRef] { Hide(thanksRef); }));
    // Held by the thank-you pop-up's own labels component, so the binding exists while the pop-up
    // is still hidden. The manager does the showing.
    thanksLabels->bindings.push_back(RateUsManager::ReviewWasLeft.Subscribe([manager] {
        if (RateUsManager* m = manager.Get()) m->ShowRateUsThanksPopUp();
    }));
    thanks.AddComponent<BackHandler>(BackHandler::Kind::Panel, [thanksRef] { Hide(thanksRef); });
    thanks.AddComponent<SelectOnOpen>(&views.thanksOk->Owner());

    // Both start hidden, and only after that does the manager receive them.
    rate.SetActive(false);
    thanks.SetActive(false);
    views.manager->SetPopUps(&rate, &thanks);
    return views;
}

// Tries the names in this order and returns the first object found: Later of the rate-us pop-up,
// Not Now of the review dialog, then Ok of the thank-you pop-up. They must match the names given
// at creation. Null means none was found.
engine::SceneObject* RateUsDismissControl(engine::World& world) {
    for (const char* name : {"Later", "Not Now", "Ok"})
        if (engine::SceneObject* control = world.Find(name)) return control;
    return nullptr;
}
