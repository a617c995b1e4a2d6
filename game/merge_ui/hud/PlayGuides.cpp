/*
 * Builds the guides laid over the merge game: a celebration panel for a new block, an arrow with a
 * hint at the dynamite button, and a step-by-step tutorial. The celebration shows a live 3D block:
 * a small stage far from the board has its own camera, whose picture reaches the panel as a named
 * sprite. AddPlayGuides first registers the drawn sprites, then creates one canvas with one
 * HudControls that the panel and the tutorial share. The arrow belongs to the dynamite button
 * instead and so lives on that button's canvas. The panel and tutorial pop-ups start hidden and
 * hold the game's time while they are open.
 */
#include "game/merge_ui/hud/PlayGuides.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Sprites.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilders.h"
#include "game/merge/Block.h"
#include "game/merge/Mover.h"
#include "game/merge/SelfiBlockRotator.h"
#include "game/merge/Skin.h"
#include "game/merge/ZoneChecker.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge_ui/CameraSprite.h"
#include "game/merge_ui/NewBlockPanel.h"
#include "game/merge_ui/Tutorial.h"
#include "game/merge_ui/UI_Arrow.h"
#include "game/merge_ui/UI_PopUpAnimator.h"
#include "game/merge_ui/hud/HudControls.h"
#include "game/merge_ui/hud/HudWidgets.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/SelectOnOpen.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"
#include "game/shell/sounds/GameSounds.h"

namespace scenes {
namespace {

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec3;

constexpr int kGuidesSortOrder = 6;  // above the merge panels, below the shell's canvases

// Canvas units. Both cards fit a 720-unit-wide portrait canvas and a 720-unit-high
// landscape one with the safe margin. On a landscape canvas the cards' labels and controls
// keep to the band between the waiting item (the lowest 190 units of the middle) and the
// HUD's score card (the highest 112); the banner's strip along the bottom edge is left to
// the banner by the dim layers.
constexpr Vec2 kAboveBanner{0, 8};  // from the middle of the dim layer
// Stretches over the whole canvas except a strip of kBannerHeight at the bottom, so presses on the
// banner are not swallowed by the dim layer.
const engine::RectLayout kDimLayout = ui::Stretch({0, HudLayout::kBannerHeight}, {0, 0});
constexpr Vec2 kPanelCard{560, 410};
// Larger than the 230-unit block view and sharing its centre, so the rays stick out 45 units on
// each side of it.
constexpr float kShineSize = 320;
constexpr float kBlockViewSize = 230;
constexpr float kStageY = 18;  // the block's centre above the card's
constexpr Vec2 kTutorialCard{640, 410};
// Used both for the step's text box and for the wrap width given to Tutorial, so the two must stay
// equal. In the 640-wide card it leaves 30 units on each side.
constexpr float kStepTextWidth = 580;
// Has the same 4:5 proportions as the 64 by 80 arrow texture, so the arrow is not distorted.
// Change both together.
constexpr Vec2 kArrowSize{56, 70};
constexpr Vec2 kHintCard{260, 88};
// Used twice in the stack above the button: the arrow starts at 8, ends at 78, and the hint card
// starts at 86.
constexpr float kArrowGap = 8;      // canvas units between the button, the arrow and the hint
constexpr float kArrowStartX = 60;  // canvas units from the dynamite button's left edge

// The display block's own little scene, behind the board's camera and out of its view.
constexpr Vec3 kStageOrigin{0, 11.5f, -80};
// Side of the square picture the stage camera makes. It is shown in a square box as well, so the
// block keeps its proportions.
constexpr int kStagePixels = 384;
// The link between the stage and the panel: CameraSprite publishes under this name and the
// ShowingBlock image shows the sprite of that name.
constexpr const char* kStageSprite = "new_block_stage";
constexpr const char* kShineSprite = "new_block_shine";
constexpr const char* kArrowSprite = "hint_arrow";

// BuildStage makes one particle burst for each colour, so a new entry here also adds 12 particles.
constexpr engine::Color kConfettiColors[] = {{0.98f, 0.62f, 0.20f, 1},
                                             {0.22f, 0.76f, 0.70f, 1},
                                             {0.58f, 0.48f, 0.96f, 1},
                                             {0.95f, 0.30f, 0.45f, 1},
                                             {1.00f, 0.90f, 0.35f, 1}};

const UI_PopUpAnimator::Settings kAppear{.zoomOut = false, .punch = false};

// A hidden dim layer named `name` that takes every press (the board cannot be played
// through it), with a card of `size` above the banner that pops up when the layer shows;
// the card's face takes the content.
struct PopUpCard {
    // References, not owners: the objects belong to the world, and this struct is only a way to
    // return both at once.
    engine::Image& dim;
    engine::Transform& face;
};
PopUpCard CreatePopUpCard(engine::Transform& parent, const char* name, Vec2 size) {
    engine::Image& dim =
        ui::CreateImage(parent, {.name = name, .layout = kDimLayout, .color = ShellStyle::kDim});
    // Hidden from the start, so whatever opens the pop-up has to activate the dim layer's object.
    // The card is its child and follows it.
    dim.Owner().SetActive(false);
    engine::Image& card =
        CreateShellCard(dim.Owner().GetTransform(), ui::Centered(size, kAboveBanner));
    card.Owner().AddComponent<UI_PopUpAnimator>(kAppear);
    return {dim, card.Owner().GetTransform()};
}

// Soft rays round the centre, fading out before the edge so the turn shows no corners.
engine::TexturePtr ShineTexture() {
    // The picture is white everywhere and only its alpha varies, so the colour comes from the
    // image that shows it.
    constexpr int kSize = 256;
    constexpr int kRays = 12;
    engine::Bitmap image = engine::Bitmap::Filled(kSize, kSize, 255, 255, 255, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Pixel centres map to -1..1 on both axes, so r is 0 in the middle, 1 at the middle of
            // an edge and about 1.41 in a corner.
            const float dx = (float(x) + 0.5f) / kSize * 2 - 1;
            const float dy = (float(y) + 0.5f) / kSize * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The cosine repeats kRays times around the circle, giving a peak of 1 every 30
            // degrees and 0 halfway between two peaks.
            const float ray = 0.5f + 0.5f * std::cos(kRays * std::atan2(dy, dx));
            // Sharpens the wave into separate rays: values up to 0.35 become 0 and values from
            // 0.75 become 1, with a soft slope between them.
            const float rays = std::clamp((ray - 0.35f) * 2.5f, 0.0f, 1.0f);
            // A round glow that is strongest in the centre and gone at r = 0.625. It also hides
            // the point where the rays converge.
            const float glow = std::clamp(1 - r * 1.6f, 0.0f, 1.0f);
            // Full strength up to r = 2/3, then down to 0 at r = 1. Everything beyond that, the
            // corners included, stays transparent, so the square outline never shows while the
            // image turns.
            const float fade = std::clamp((1 - r) * 3.0f, 0.0f, 1.0f);
            // At r = 0.5 on a ray this is 1 * 1 * 0.8 + 0.2 * 0.6 = 0.92, stored as 234; between
            // two rays only the glow's 0.12 remains, stored as 30. The clamp matters near the
            // centre, where the sum can reach 1.4 and would overflow the byte.
            const float a = std::clamp(rays * fade * 0.8f + glow * 0.6f, 0.0f, 1.0f);
            image.Pixel(x, y)[3] = static_cast<uint8_t>(a * 255);
        }
    return engine::Texture::Create(std::move(image));
}

// A downward arrow, white inside a dark rim so it reads on every board.
engine::TexturePtr ArrowTexture() {
    constexpr int kW = 64, kH = 80;
    // Tells whether a point lies in the arrow shape shrunk by `inset` pixels. Inset 0 gives the
    // full outline and inset 4 the face, so the difference between the two is the rim. v grows
    // towards the arrow's tip.
    const auto inside = [](float u, float v, float inset) {
        const float dx = std::fabs(u - 32);
        // The stem runs to v = 44 although the head begins at 38; the overlap joins them without a
        // seam. The head's half-width falls from 31 at v = 38 to 0 at v = 78. At v = 58.5 it is
        // about 15.1 for the outline and 7.9 for the face, which leaves a rim of about 7 pixels on
        // each side.
        const bool stem = dx <= 11 - inset && v >= inset && v <= 44;
        const bool head =
            v >= 38 && v <= 78 - inset * 2.2f && dx <= 31 * (78 - v) / 40 - inset * 1.8f;
        return stem || head;
    };
    // Starts as transparent white, so pixels of the face need only their alpha set.
    engine::Bitmap image = engine::Bitmap::Filled(kW, kH, 255, 255, 255, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float u = float(x) + 0.5f, v = float(y) + 0.5f;
            uint8_t* p = image.Pixel(x, y);
            // The face is tested first because its points also lie in the full outline; with the
            // tests swapped, the rim's branch would take them all.
            if (inside(u, v, 4)) {
                p[3] = 255;
            } else if (inside(u, v, 0)) {
                p[0] = p[1] = p[2] = 30;
                p[3] = 235;
            }
        }
    return engine::Texture::Create(std::move(image));
}

// Sprites are registered by name, and the lookup before each one avoids drawing and registering
// the texture again when the guides are built another time.
void RegisterSprites() {
    if (!engine::Sprites::Find(kShineSprite))
        engine::Sprites::Register(kShineSprite, ShineTexture());
    if (!engine::Sprites::Find(kArrowSprite))
        engine::Sprites::Register(kArrowSprite, ArrowTexture());
}

// A clone of the board's block, kept still: no body, no zone checks, no launches.
Block* DisplayBlock(engine::World& world, const Skin& skin, engine::Transform& stage) {
    // Cloning the skin's own template makes the displayed block match the ones in play. The clone
    // becomes a child of the stage, so it is switched on and off with it.
    engine::SceneObject& object = world.Clone(skin.BlockTemplate(), &stage, true);
    object.SetName("NewBlockShowingBlock");
    // Each part is looked up and switched off only if the template has it, so a template without a
    // body or a mover works as well.
    if (auto* c = object.GetComponent<engine::Rigidbody>()) c->SetEnabled(false);
    if (auto* c = object.GetComponent<engine::Collider>()) c->SetEnabled(false);
    if (auto* c = object.GetComponent<Mover>()) c->SetEnabled(false);
    if (auto* c = object.GetComponent<ZoneChecker>()) c->SetEnabled(false);
    object.AddComponent<SelfiBlockRotator>();
    // Null if the template carries no Block. That null is returned and reaches the panel as
    // showingBlock.
    Block* block = object.GetComponent<Block>();
    // Read as off the board by whatever looks at the board's items (saves, bots, counts).
    if (block) block->SetOnStart();
    return block;
}

// What BuildStage hands to the panel. The pointers do not own anything: the objects live in the
// world. `block` stays null when there is no skin.
struct Stage {
    engine::SceneObject* root = nullptr;
    Block* block = nullptr;
    std::vector<engine::ParticleBurst*> confetti;
};

// Places a camera, the display block and the confetti under one root, so a single SetActive on the
// root controls the whole scene.
Stage BuildStage(engine::World& world, const Skin* skin) {
    Stage stage;
    engine::SceneObject& root = world.CreateObject("NewBlockStage");
    root.GetTransform().SetPosition(kStageOrigin);
    stage.root = &root;
    engine::SceneObject& eye = world.CreateObject("NewBlockCamera", &root.GetTransform());
    // The camera stands 1.3 above and 2.9 in front of the stage's origin. The angle down to that
    // origin is atan(1.3 / 2.9), about 24 degrees, which is the tilt set on the next line. Move
    // one and the other has to be worked out again.
    eye.GetTransform().SetLocalPosition(Vec3(0, 1.3f, -2.9f));
    eye.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(24.0f), Vec3(1, 0, 0)));
    // The origin is about 3.2 units away, well between the clip planes, and at that distance the
    // 34 degree view spans about 1.9 units. The clear colour has zero alpha, so the card and the
    // shine remain visible around the block.
    eye.AddComponent<engine::Camera>(engine::Camera::Settings{.fieldOfView = 34,
                                                              .nearClip = 0.5f,
                                                              .farClip = 8,
                                                              .clearColor = {0, 0, 0, 0},
                                                              .depth = -10});
    eye.AddComponent<CameraSprite>(kStageSprite, kStagePixels);
    // Without a skin the stage is still built, with its camera and confetti but no block.
    if (skin) stage.block = DisplayBlock(world, *skin, root.GetTransform());
    // Each burst sits slightly below and behind the block as the camera sees it. The bursts run on
    // unscaled time because the open panel holds game time, which would otherwise freeze the
    // confetti.
    for (const engine::Color color : kConfettiColors) {
        engine::SceneObject& o = world.CreateObject("Confetti", &root.GetTransform());
        o.GetTransform().SetLocalPosition(Vec3(0, -0.2f, 0.9f));
        stage.confetti.push_back(o.AddComponent<engine::ParticleBurst>(
            engine::ParticleBurst::Settings{.count = 12,
                                            .color = color,
                                            .speed = 3.2f,
                                            .speedJitter = 0.4f,
                                            .lifetime = 1.8f,
                                            .lifetimeJitter = 0.3f,
                                            .gravity = 2.2f,
                                            .size = 0.1f,
                                            .endSize = 0.7f,
                                            .spread = 75,
                                            .unscaledTime = true}));
    }
    // Switched off only after everything has been added. The root is passed to the panel, which
    // needs it active to have a picture to show.
    root.SetActive(false);
    return stage;
}

// Wires the stage, the card, the sound and the ways to close into one NewBlockPanel. `progress`
// and `skin` may both be null: without progress the panel is built but not registered there, and
// without a skin it has no block.
NewBlockPanel* BuildNewBlockPanel(engine::World& world, engine::Transform& root,
                                  HudControls& controls, GameProgress* progress, const Skin* skin) {
    const Stage stage = BuildStage(world, skin);

    const PopUpCard popUpCard = CreatePopUpCard(root, "NewBlockPanel", kPanelCard);
    engine::SceneObject& panelObject = popUpCard.dim.Owner();
    // Sits on the dim layer's object, so the group takes in the card and all its content together
    // with the dimming.
    auto* group = panelObject.AddComponent<engine::CanvasGroup>();
    engine::Transform& face = popUpCard.face;

    engine::Text& title = hud::Label(face, {.name = "Title",
                                            .layout = ui::Centered({520, 56}, {0, 163}),
                                            .fontSize = 46,
                                            .color = ShellStyle::kAccent});
    Localize(title, "NewBlock.Title");
    // The texture is white, so this warm colour tints it, and its alpha of 0.7 weakens the rays
    // further. It takes no presses, because its box reaches into the Continue button's area.
    engine::Image& shine =
        ui::CreateImage(face, {.name = "Shine",
                               .layout = ui::Centered({kShineSize, kShineSize}, {0, kStageY}),
                               .color = {1.0f, 0.86f, 0.5f, 0.7f},
                               .sprite = kShineSprite,
                               .raycastTarget = false});
    // Created after the shine with the same centre, so the block appears in front of the rays. Its
    // picture is whatever the stage camera last published under kStageSprite.
    ui::CreateImage(face, {.name = "ShowingBlock",
                           .layout = ui::Centered({kBlockViewSize, kBlockViewSize}, {0, kStageY}),
                           .sprite = kStageSprite,
                           .raycastTarget = false});
    engine::Button& close = hud::Button(face, {.name = "Continue",
                                               .layout = ui::Centered({280, 70}, {0, -160}),
                                               .color = ShellStyle::kAccent,
                                               .label = engine::Tr("NewBlock.Continue"),
                                               .fontSize = 32});
    Localize(close, "NewBlock.Continue");

    // The source is added even when there is no audio world; it then just has no clip, and the
    // panel still gets a valid pointer.
    auto* audio = panelObject.AddComponent<engine::AudioSource>();
    if (const engine::AudioWorld* sounds = engine::AudioWorld::Current())
        audio->SetClip(sounds->Clip(sounds::kNewBest));
    // The stage's root and the dim layer are separate objects, one in the 3D world and one on the
    // canvas, so the panel is handed both.
    auto* panel = panelObject.AddComponent<NewBlockPanel>(
        NewBlockPanel::Views{.showingBlock = stage.block,
                             .shineTransform = &shine.Rect(),
                             .image = &popUpCard.dim,
                             .confetti = stage.confetti,
                             .confettiAudio = audio,
                             .group = group,
                             .stage = stage.root});
    // The celebration covers the board: nothing moves behind it.
    panelObject.AddComponent<GamePauseHold>();
    panelObject.AddComponent<SelectOnOpen>(&close.Owner());
    const engine::Ref<NewBlockPanel> ref(panel);
    // Shared by the Continue button and Escape. It closes through HidePanel instead of
    // deactivating the object directly, so the panel stays in charge of its own closing.
    const auto hide = [ref] {
        if (ref) ref->HidePanel();
    };
    controls.Bind(close, hide);
    panelObject.AddComponent<BackHandler>(BackHandler::Kind::Panel, hide);
    // This is how the progress code learns which panel to use; nothing here opens it.
    if (progress) progress->SetNewBlockPanel(panel);
    return panel;
}

// Both the arrow and the hint are children of the dynamite button, so they follow it when the
// layout moves it and disappear with it. Without a button there is nothing to point at, and the
// result is null.
UI_Arrow* BuildArrow(engine::World& world, engine::Button* dynamiteButton) {
    if (!dynamiteButton) return nullptr;
    engine::Transform& button = dynamiteButton->Owner().GetTransform();
    // Above the dynamite button, sliding along its top edge.
    engine::SceneObject& arrowObject = world.CreateObject("EmptyBlockHint", &button);
    auto* rect = arrowObject.AddComponent<engine::RectTransform>();
    // Anchored to the button's top-left corner with the pivot at the arrow's bottom centre. The
    // tip is therefore 8 units above the button, and the arrow starts out covering x 32 to 88 from
    // the left edge.
    rect->SetLayout({.anchorMin = {0, 1},
                     .anchorMax = {0, 1},
                     .pivot = {0.5f, 0},
                     .anchoredPosition = {kArrowStartX, kArrowGap},
                     .sizeDelta = kArrowSize});
    auto* image = arrowObject.AddComponent<engine::Image>();
    image->SetSprite(kArrowSprite);
    image->SetColor(ShellStyle::kAccent);
    // Lets presses pass through the arrow to whatever lies beneath it.
    image->SetRaycastTarget(false);
    // What to do, above the arrow's path and within the button's column, so it stays clear
    // of the board's waiting item on a narrow screen.
    engine::Image& hint = hud::Card(button, "Hint",
                                    {.anchorMin = {0, 1},
                                     .anchorMax = {0, 1},
                                     .pivot = {0, 0},
                                     .anchoredPosition = {0, kArrowGap + kArrowSize.y + kArrowGap},
                                     .sizeDelta = kHintCard});
    engine::Text& text =
        hud::Label(hint.Owner().GetTransform(),
                   {.name = "Text", .layout = ui::Stretch({8, 4}, {8, 4}), .fontSize = 26});
    Localize(text, "Hint.EmptyBlock");
    // The component gets the hint's object next to the image, since the hint is a sibling of the
    // arrow and would not follow the arrow's own state.
    return arrowObject.AddComponent<UI_Arrow>(image, &hint.Owner());
}

// Uses two nested objects: the outer one carries the Tutorial component and the inner pop-up shows
// a step. The pop-up can thus be hidden between steps while the component stays active to count
// the wait.
Tutorial* BuildTutorial(engine::World& world, engine::Transform& root, HudControls& controls) {
    engine::SceneObject& tutorialObject = world.CreateObject("Tutorial", &root);
    tutorialObject.AddComponent<engine::RectTransform>()->SetLayout(ui::Stretch());
    // Both levels start inactive, so a step is visible only once the outer object and the pop-up
    // are both switched on.
    tutorialObject.SetActive(false);

    const PopUpCard popUpCard =
        CreatePopUpCard(tutorialObject.GetTransform(), "TutorialPopUp", kTutorialCard);
    engine::SceneObject& popUp = popUpCard.dim.Owner();
    engine::Transform& face = popUpCard.face;
    engine::Text& title = hud::Label(face, {.name = "Title",
                                            .layout = ui::Centered({580, 50}, {0, 166}),
                                            .fontSize = 36,
                                            .color = ShellStyle::kAccent});
    Localize(title, "Tutorial.Title");
    // Created without text; Tutorial receives it as tutorialText and supplies the words of each
    // step.
    engine::Text& step = hud::Label(
        face,
        {.name = "Step", .layout = ui::Centered({kStepTextWidth, 220}, {0, 16}), .fontSize = 30});
    // Shows the button term for step 1 at first. Unlike Skip it is not passed to Localize, because
    // its text belongs to Tutorial, which gets it as buttonText.
    engine::Button& next = hud::Button(face, {.name = "Tutorial Next",
                                              .layout = ui::Centered({250, 70}, {150, -158}),
                                              .color = ShellStyle::kAccent,
                                              .label = engine::Tr(Tutorial::ButtonTerm(1)),
                                              .fontSize = 32});
    engine::Button& skip = hud::Button(face, {.name = "Tutorial Skip",
                                              .layout = ui::Centered({250, 62}, {-150, -158}),
                                              .color = ShellStyle::kTrack,
                                              .label = engine::Tr("Tutorial.Skip"),
                                              .fontSize = 26});
    Localize(skip, "Tutorial.Skip");
    // Finds the text inside the finished button by the child name "Label". If that child is
    // missing the pointer stays null and is passed on as null.
    engine::Text* nextLabel = nullptr;
    if (engine::Transform* label = next.Owner().GetTransform().Find("Label"))
        nextLabel = label->Owner().GetComponent<engine::Text>();

    auto* tutorial = tutorialObject.AddComponent<Tutorial>(
        kTutorialSteps, Tutorial::Views{.tutorialPopUp = &popUp,
                                        .tutorialText = &step,
                                        .buttonText = nextLabel,
                                        .wrapWidth = kStepTextWidth});
    // Game time holds while a step shows; the short waits between steps run.
    popUp.AddComponent<GamePauseHold>();
    // Added to the pop-up, like the hold above, and not to the outer object, so both go by the
    // visible step and not by the whole tutorial.
    popUp.AddComponent<SelectOnOpen>(&next.Owner());
    const engine::Ref<Tutorial> ref(tutorial);
    controls.Bind(next, [ref] {
        if (ref) ref->OnClickStepCompleted();
    });
    // Skip and Escape both end the tutorial through Close, while Next only reports the current
    // step as completed.
    const auto close = [ref] {
        if (ref) ref->Close();
    };
    controls.Bind(skip, close);
    popUp.AddComponent<BackHandler>(BackHandler::Kind::Panel, close);
    return tutorial;
}

}  // namespace

// Entry point. The returned pointers refer to components owned by the world; `arrow` is null when
// the links carry no dynamite button.
PlayGuides AddPlayGuides(engine::World& world, const PlayGuideLinks& links) {
    // Must come before the builders, whose images refer to these sprites by name.
    RegisterSprites();
    PlayGuides guides;
    engine::Canvas& canvas = CreateShellCanvas(world, "PlayGuides", kGuidesSortOrder);
    engine::Transform& root = canvas.GetTransform();
    // One HudControls on the canvas root serves the buttons of both the celebration panel and the
    // tutorial.
    auto* controls = root.Owner().AddComponent<HudControls>();
    guides.newBlockPanel = BuildNewBlockPanel(world, root, *controls, links.progress, links.skin);
    // Takes no root: the arrow hangs on the dynamite button, not on this canvas.
    guides.arrow = BuildArrow(world, links.dynamiteButton);
    guides.tutorial = BuildTutorial(world, root, *controls);
    return guides;
}

}  // namespace scenes
