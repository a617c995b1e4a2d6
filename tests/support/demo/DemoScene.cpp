/*
 * Builds a small playable scene in a given world and hands back pointers to the parts a caller may
 * want to drive or inspect. The camera, light, board and blocks come first, sized from the
 * requested columns and rows, then the burst and the controller that plays it. The interface comes
 * last because its button and slider are wired to that controller. Input then reaches the burst by
 * two paths: keys polled each frame, and the button's click event. The click count is shared
 * between the controller and the returned struct.
 */
#include "tests/support/demo/DemoScene.h"

#include <array>
#include <string>

#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/TextMesh.h"
#include "engine/services/Vibration.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/sounds/GameSounds.h"

namespace testsupport::demo {
using namespace engine;  // written in the engine's terms
namespace {

// Plays the burst on Space and on the button, with a click sound and a short buzz.
class DemoController : public Component {
public:
    DemoController(ParticleBurst* burst, std::shared_ptr<int> clicks)
        : _burst(burst), _clicks(std::move(clicks)) {}

    // A click does three things: it raises the shared count, plays the sound and fires the burst.
    // Space and the pad button go straight to Burst, so they leave the count alone.
    void Listen(Button& button) {
        _click = button.onClick.Subscribe([this] {
            ++*_clicks;
            // With no audio world, or before OnCreated has set the source, only the sound is
            // skipped; the count and the burst still happen.
            if (AudioWorld* audio = AudioWorld::Current(); audio && _source)
                _source->PlayOneShot(audio->Clip(sounds::kButtonClick));
            Burst();
        });
    }
    void Listen(Slider& slider, Text* label) {
        _label = label;
        _quality = slider.onValueChanged.Subscribe([this](float v) {
            // The slider is built with whole numbers, so the cast to int loses nothing.
            Application::SetQualityLevel(static_cast<int>(v));
            ShowQuality();
        });
        // The label is created without text and the handler runs only on later changes, so the
        // starting level is written here.
        ShowQuality();
    }

protected:
    void OnCreated() override {
        Vibration::Init();
        _source = Owner().AddComponent<AudioSource>();
    }
    void OnFrame() override {
        if (Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::PadSouth)) Burst();
    }

private:
    void Burst() {
        _burst->Play();
        Vibration::VibratePop();
    }
    void ShowQuality() {
        if (!_label) return;
        const auto& names = Application::QualityLevelNames();
        // The level is read back from Application instead of taken from the slider, so the label
        // shows the level in force.
        const int q = Application::QualityLevel();
        // A level without a name is shown as its number, so -1 would read "Quality: -1". The sign
        // is tested before the cast to size_t, which would turn a negative level into a huge
        // index.
        _label->SetText("Quality: " + (q >= 0 && q < static_cast<int>(names.size())
                                           ? names[static_cast<size_t>(q)]
                                           : FormatInt(q)));
    }

    // Not owned: the burst belongs to its scene object and has to be there whenever a key or click
    // arrives.
    ParticleBurst* _burst;
    std::shared_ptr<int> _clicks;
    AudioSource* _source = nullptr;
    Text* _label = nullptr;
    Subscription _click, _quality;
};

// Position and scale are local, so with a parent they are relative to it.
SceneObject& Solid(World& world, const char* name, PrimitiveShape shape, Vec3 position, Vec3 scale,
                   Color color, Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(position);
    o.GetTransform().SetLocalScale(scale);
    o.AddComponent<MeshRenderer>(shape, Material{.color = color});
    return o;
}

void BuildInterface(World& world, const DemoSceneDef& def, DemoScene& scene,
                    DemoController& controller) {
    Canvas& canvas = ui::CreateCanvas(world, {.name = "Demo Canvas"});
    Transform& root = canvas.GetTransform();
    ui::CreateText(root, {.name = "Title",
                          .layout = ui::Pinned({0, 1}, {420, 70}, {24, -16}),
                          .text = "Zentak",
                          .fontSize = 48,
                          .color = {1, 1, 1, 1},
                          .alignment = TextAlignment::MiddleLeft});
    scene.button = &ui::CreateButton(root, {.name = "Burst Button",
                                            .layout = ui::Pinned({0.5f, 0}, {260, 84}, {0, 32}),
                                            .color = {1, 0.76f, 0.16f, 1},
                                            .sprite = "rounded",
                                            .label = "Burst!",
                                            .fontSize = 38});
    // The slider's value is the index of a quality level: three names would give a range of 0 to
    // 2. It starts at the current level, and the handler is attached only afterwards, so building
    // the slider never sets the level.
    Slider& slider = ui::CreateSlider(
        root, {.name = "Quality Slider",
               .layout = ui::Pinned({1, 0}, {300, 30}, {-32, 48}),
               .minValue = 0,
               .maxValue = static_cast<float>(Application::QualityLevelNames().size() - 1),
               .value = static_cast<float>(Application::QualityLevel()),
               .wholeNumbers = true});
    scene.qualitySlider = &slider;
    Text& qualityLabel = ui::CreateText(root, {.name = "Quality Label",
                                               .layout = ui::Pinned({1, 0}, {300, 40}, {-32, 84}),
                                               .fontSize = 26,
                                               .color = {1, 1, 1, 1},
                                               .alignment = TextAlignment::MiddleCenter});
    controller.Listen(*scene.button);
    controller.Listen(slider, &qualityLabel);
    // Everything below is only for show: no handler is attached and no pointer is stored in the
    // scene.
    if (!def.fullCanvas) return;

    // A HUD like the games': a bar with counters, a timer ring, a progress bar, a toggle.
    CanvasGroup& bar = ui::CreatePanel(root, {.name = "HUD Bar",
                                              .layout = {.anchorMin = {0, 1},
                                                         .anchorMax = {1, 1},
                                                         .pivot = {0.5f, 1},
                                                         .sizeDelta = {0, 110}},
                                              .color = {0, 0, 0, 0.35f}});
    Transform& barT = bar.GetTransform();
    for (int i = 0; i < 4; ++i) {
        // The counters sit at 460, 660, 860 and 1060; at 180 wide with a step of 200, a gap of 20
        // stays between them.
        const float x = 460.0f + static_cast<float>(i) * 200;
        ui::CreateText(barT, {.name = "Counter",
                              .layout = ui::Pinned({0, 0.5f}, {180, 60}, {x, 0}),
                              .text = FormatGrouped(12345 * (i + 1)),
                              .fontSize = 34,
                              .color = {1, 1, 1, 1}});
    }
    Image& ring = ui::CreateImage(root, {.name = "Timer Ring",
                                         .layout = ui::Pinned({0, 0}, {96, 96}, {32, 32}),
                                         .color = {0.3f, 0.9f, 0.5f, 0.9f},
                                         .sprite = "circle"});
    ring.SetFillMethod(FillMethod::Radial360);
    ring.SetFillOrigin(FillOrigin::Top);
    // A partial amount leaves a visible cut in the ring, as does the one for the bar below.
    ring.SetFillAmount(0.7f);
    Image& progress = ui::CreateImage(root, {.name = "Progress",
                                             .layout = ui::Pinned({0, 0}, {360, 22}, {150, 60}),
                                             .color = {0.2f, 0.6f, 1, 1}});
    progress.SetFillMethod(FillMethod::Horizontal);
    progress.SetFillAmount(0.45f);
    ui::CreateToggle(root,
                     {.name = "Sound Toggle", .layout = ui::Pinned({1, 1}, {48, 48}, {-24, -130})});
}

}  // namespace

Color BlockColor(int index) {
    static constexpr std::array<Color, 14> kColors{{
        {0.86f, 0.16f, 0.16f, 1},
        {0.96f, 0.49f, 0.13f, 1},
        {0.98f, 0.75f, 0.18f, 1},
        {0.55f, 0.78f, 0.25f, 1},
        {0.20f, 0.66f, 0.33f, 1},
        {0.10f, 0.65f, 0.62f, 1},
        {0.16f, 0.71f, 0.87f, 1},
        {0.19f, 0.45f, 0.86f, 1},
        {0.36f, 0.30f, 0.78f, 1},
        {0.58f, 0.28f, 0.75f, 1},
        {0.85f, 0.27f, 0.62f, 1},
        {0.94f, 0.45f, 0.55f, 1},
        {0.55f, 0.38f, 0.25f, 1},
        {0.85f, 0.68f, 0.20f, 1},
    }};
    // Out-of-range indices take the nearest end: -1 gives the first colour and 99 the last. The
    // upper bound 13 has to follow the table's size.
    return kColors[static_cast<size_t>(std::clamp(index, 0, 13))];
}

DemoScene BuildDemoScene(World& world, const DemoSceneDef& def) {
    DemoScene scene;
    scene.clicks = std::make_shared<int>(0);
    // Zero or negative counts become one, so there is at least one block and the sizes below stay
    // positive.
    const int columns = std::max(1, def.columns), rows = std::max(1, def.rows);
    const float spacing = 1.35f;
    // The default 4 by 3 blocks give a width of 6.4 and a depth of 7.05.
    const float width = static_cast<float>(columns) * spacing + 1.0f;
    const float depth = static_cast<float>(rows) * spacing + 3.0f;

    SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    // The eye rises and backs off as the board gets deeper. A depth of 7.05 puts it about 7.67 up
    // and 5.26 behind the origin, looking at z 2.96.
    const Vec3 eye{0, 4.5f + depth * 0.45f, -3.5f - depth * 0.25f};
    const Vec3 target{0, 0, depth * 0.42f};
    camera.GetTransform().SetPosition(eye);
    // The left-handed form matches a view along positive z. The target is always ahead of the eye
    // in z, so the direction can't line up with the up vector, which would leave the rotation
    // undefined.
    camera.GetTransform().SetRotation(
        glm::quatLookAtLH(glm::normalize(target - eye), Vec3(0, 1, 0)));
    scene.camera = camera.AddComponent<Camera>(
        Camera::Settings{.fieldOfView = 55, .clearColor = {0.42f, 0.62f, 0.85f, 1}});

    SceneObject& sun = world.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({55, -30, 0});
    sun.AddComponent<DirectionalLight>();

    // Half the thickness below zero puts the top face at y 0, the level the blocks stand on. In z
    // the board runs from -1 to depth - 1.
    scene.board = &Solid(world, "Board", PrimitiveShape::Cube, {0, -0.25f, depth * 0.5f - 1},
                         {width, 0.5f, depth}, {0.85f, 0.87f, 0.92f, 1});
    // The offset of 0.15 is half the wall's thickness of 0.3, so each inner face meets the edge of
    // the board.
    for (const float side : {-1.0f, 1.0f})
        Solid(world, "Wall", PrimitiveShape::Cube,
              {side * (width * 0.5f + 0.15f), 0.2f, depth * 0.5f - 1}, {0.3f, 0.9f, depth},
              {0.55f, 0.6f, 0.7f, 1});

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Values repeat after 13 blocks: block 12 has index 12 and block 13 starts again at 0.
            // The name below uses the unwrapped number, so it stays unique.
            const int index = (r * columns + c) % 13;
            // Columns are centred on x 0: four of them stand at -2.025, -0.675, 0.675 and 2.025.
            const float x =
                (static_cast<float>(c) - static_cast<float>(columns - 1) * 0.5f) * spacing;
            const float z = 1.0f + static_cast<float>(r) * spacing;
            const std::string name = "Block " + FormatInt(r * columns + c);
            SceneObject& block = Solid(world, name.c_str(), PrimitiveShape::RoundedCube,
                                       {x, 0.5f, z}, {1, 1, 1}, BlockColor(index));
            // Each index doubles the number: index 0 shows 2, index 3 shows 16 and index 12 shows
            // 8192.
            AddFaceLabels(block, {.text = FormatInt(int64_t{2} << index)});
            scene.blocks.push_back(&block);
        }

    SceneObject& launcher = Solid(world, "Launcher", PrimitiveShape::Cylinder, {0, 0.1f, -0.4f},
                                  {0.6f, 0.2f, 0.6f}, {0.25f, 0.28f, 0.35f, 1});
    scene.aimLine = launcher.AddComponent<LineRenderer>(
        LineRenderer::Settings{.width = 0.08f, .color = {1, 1, 1, 0.8f}});
    // The line starts above the launcher, turns near the right wall and ends at the ball. Its last
    // point repeats the ball's position below, so the two must be changed together.
    scene.aimLine->SetPositions({{0, 0.3f, -0.4f},
                                 {width * 0.35f, 0.3f, depth * 0.6f},
                                 {-width * 0.2f, 0.3f, depth - 1.5f}});
    Solid(world, "Ball", PrimitiveShape::Sphere, {-width * 0.2f, 0.3f, depth - 1.5f},
          {0.4f, 0.4f, 0.4f}, {1, 1, 1, 1});
    Solid(world, "Prism", PrimitiveShape::TriangularPrism, {width * 0.5f - 0.9f, 0.5f, -0.3f},
          {0.8f, 1, 0.8f}, {0.3f, 0.8f, 0.9f, 1});

    SceneObject& fx = world.CreateObject("Burst");
    fx.GetTransform().SetPosition({0, 1.2f, depth * 0.45f});
    scene.burst =
        fx.AddComponent<ParticleBurst>(ParticleBurst::Settings{.count = def.burstParticles,
                                                               .color = {1, 0.85f, 0.3f, 1},
                                                               .speed = 5,
                                                               .lifetime = 1.2f,
                                                               .size = 0.22f});

    SceneObject& control = world.CreateObject("Demo Controller");
    // The burst must exist by now, since the controller keeps the pointer it is given here and
    // plays it without a null check.
    auto* controller = control.AddComponent<DemoController>(scene.burst, scene.clicks);
    // Without the interface the keys still fire the burst, and the click count stays at zero.
    if (def.interface) BuildInterface(world, def, scene, *controller);
    return scene;
}

}  // namespace testsupport::demo
