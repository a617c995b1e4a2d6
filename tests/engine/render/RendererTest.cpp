// What the renderer gathers for the GPU, checked without one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/internal/DrawList.h"
#include "engine/render/internal/Overlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"

namespace engine {
namespace {

// Half the cross product of two edges. The absolute value makes the result independent of winding,
// so clockwise and counter-clockwise triangles both add to a sum.
float TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Reads each run as a plain triangle list, three vertices at a time, and adds up the areas.
// Overlapping triangles count twice, so doubled geometry shows as too large an area. The centroid
// is the mean of the triangle centres weighted by area, which does not depend on how a shape was
// cut into triangles. With a total of 0 it is left as the caller had it.
float Area(const std::vector<Batch>& runs, Vec2* centroid = nullptr) {
    float total = 0;
    Vec2 weighted{0, 0};
    for (const auto& run : runs)
        for (size_t i = 0; i + 2 < run.vertices.size(); i += 3) {
            const Vec2 a(run.vertices[i].position), b(run.vertices[i + 1].position),
                c(run.vertices[i + 2].position);
            const float area = TriangleArea(a, b, c);
            total += area;
            weighted += (a + b + c) / 3.0f * area;
        }
    if (centroid && total > 0) *centroid = weighted / total;
    return total;
}

// Holds one 200 x 100 image centred on an 800 x 600 canvas, so its box spans x 300..500 and y
// 250..350. The positions expected in the tests follow from these numbers.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(800, 600);
        // With constant pixel size, layout units are screen pixels, which is what lets the tests
        // compare vertex positions with the layout directly.
        Canvas& canvas =
            ui::CreateCanvas(world, {.scaling = {.mode = CanvasScaleMode::ConstantPixelSize}});
        image = &ui::CreateImage(canvas.GetTransform(), {.layout = ui::Centered({200, 100})});
    }
    // Gives the drawn area as a share of the image's 20000 square pixels. The same runs vector is
    // passed on every call, so this works only because CollectOverlay replaces the earlier content
    // instead of adding to it.
    float Fraction(Vec2* centroid = nullptr) {
        int quads = 0;
        internal::CollectOverlay(world, runs, quads);
        return Area(runs, centroid) / (200 * 100);
    }
    World world;
    Image* image = nullptr;
    std::vector<Batch> runs;
};

TEST_F(OverlayTest, FillsCoverTheirShareOfTheImage) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        float fraction;
    };
    // method, origin, amount, covered fraction of the box
    const Case cases[] = {
        {FillMethod::None, FillOrigin::Left, 0.3f, 1},
        {FillMethod::Horizontal, FillOrigin::Left, 0.3f, 0.3f},
        {FillMethod::Horizontal, FillOrigin::Right, 0.75f, 0.75f},
        {FillMethod::Vertical, FillOrigin::Bottom, 0.5f, 0.5f},
        {FillMethod::Horizontal, FillOrigin::Left, 0, 0},
        {FillMethod::Radial360, FillOrigin::Top, 0.125f, 0.125f},
        {FillMethod::Radial360, FillOrigin::Top, 0.25f, 0.25f},
        {FillMethod::Radial360, FillOrigin::Left, 0.5f, 0.5f},
        {FillMethod::Radial360, FillOrigin::Bottom, 0.875f, 0.875f},
        {FillMethod::Radial360, FillOrigin::Right, 1, 1},
        {FillMethod::Radial360, FillOrigin::Top, 0, 0},
    };
    for (const Case& c : cases) {
        // Method, origin and amount are all set for every case because the image keeps them from
        // the case before. With FillMethod::None the amount has no effect: 0.3 still draws the
        // whole box.
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        EXPECT_NEAR(Fraction(), c.fraction, 1e-3f) << static_cast<int>(c.method) << " " << c.amount;
    }
}

// The covered area is the same whichever side a fill starts from, so this test looks at where the
// centre of the drawn area lies.
TEST_F(OverlayTest, FillsGrowFromTheirOriginInTheirDirection) {
    Vec2 centroid;
    image->SetFillMethod(FillMethod::Horizontal);
    image->SetFillOrigin(FillOrigin::Left);
    image->SetFillAmount(0.3f);
    // 0.3 of 200 is a strip 60 wide, and its centre lies 30 in from the left edge.
    Fraction(&centroid);
    EXPECT_NEAR(centroid.x, 300 + 30, 0.5f);  // the box spans x 300..500
    image->SetFillMethod(FillMethod::Radial360);
    image->SetFillOrigin(FillOrigin::Top);
    image->SetFillAmount(0.25f);
    image->SetFillClockwise(true);
    Fraction(&centroid);
    EXPECT_GT(centroid.x, 400);  // clockwise from the top: the upper right quarter
    // Screen y grows upwards, so the upper half of the box has y above 300.
    EXPECT_GT(centroid.y, 300);
    image->SetFillClockwise(false);
    Fraction(&centroid);
    EXPECT_LT(centroid.x, 400);
}

TEST_F(OverlayTest, TextAndImagesComeInDrawingOrderWithTheirTextures) {
    // The label is a child of the image and so is drawn after it, which puts the image in run 0
    // and the text in run 1.
    ui::CreateText(image->GetTransform(),
                   {.layout = ui::Stretch(), .text = "1,200", .fontSize = 30});
    image->SetSprite("circle");
    int quads = 0;
    internal::CollectOverlay(world, runs, quads);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NE(runs[0].texture, nullptr);          // the sprite
    EXPECT_NE(runs[1].texture, runs[0].texture);  // the glyph atlas
    // One quad for the image and one for each of the five characters of "1,200", the comma
    // included.
    EXPECT_EQ(quads, 1 + 5);
    // The label's ink stays inside the image's box.
    for (const auto& v : runs[1].vertices) {
        EXPECT_GE(v.position.x, 300);
        EXPECT_LE(v.position.x, 500);
        EXPECT_GE(v.position.y, 250);
        EXPECT_LE(v.position.y, 350);
    }
}

// Plain boxes on the canvas (the fixture's image is hidden) and labels beside them: an
// element joins an earlier run of its texture only when nothing drawn since covers it.
TEST_F(OverlayTest, ElementsShareARunOfTheirTextureUnlessSomethingBetweenOverlapsThem) {
    // Left active, the image would add a quad of its own to every case.
    image->Owner().SetActive(false);
    // New elements go on the canvas, the image's parent; as children of the hidden image they
    // would not be drawn.
    Transform& root = *image->GetTransform().Parent();
    struct Element {
        bool label;
        Vec2 offset;  // of a 60 x 40 box from the centre
    };
    struct Case {
        const char* name;
        std::vector<Element> elements;
        size_t runs;
    };
    // In the second case the box at x 0 spans -30..30 and the label at x -300 spans -330..-270, so
    // the box joins the first run. The last box lies on the label and must open a third run, since
    // in the first it would be drawn beneath the text. In the third case the second label, 200 to
    // the right, is clear of the box and joins the first label's run.
    const Case cases[] = {
        {"box, label, box, label side by side",
         {{false, {-300, 0}}, {true, {-300, 100}}, {false, {0, 0}}, {true, {0, 100}}},
         2},
        {"a box clear of the label joins the first, one on the label comes after it",
         {{false, {-300, 0}}, {true, {-300, 0}}, {false, {0, 0}}, {false, {-300, 10}}},
         3},
        {"a box over a label stays over it",
         {{true, {0, 0}}, {false, {0, 0}}, {true, {200, 0}}},
         2},
        {"a label between two overlapping boxes stays between them",
         {{false, {0, 0}}, {true, {-200, 0}}, {false, {-200, 10}}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SceneObject*> made;
        for (const Element& e : c.elements)
            made.push_back(
                e.label
                    ? &ui::CreateText(root, {.layout = ui::Centered({60, 40}, e.offset),
                                             .text = "88",
                                             .fontSize = 30})
                           .Owner()
                    : &ui::CreateImage(root, {.layout = ui::Centered({60, 40}, e.offset)}).Owner());
        int quads = 0;
        internal::CollectOverlay(world, runs, quads);
        EXPECT_EQ(runs.size(), c.runs);
        // Every element's triangles are there, whatever run they joined.
        size_t vertices = 0;
        for (const Batch& run : runs) vertices += run.vertices.size();
        // Each quad is two triangles with no shared vertices, hence six. A quad lost or doubled
        // while joining runs would break this equality even when the number of runs is right.
        EXPECT_EQ(vertices, static_cast<size_t>(quads) * 6);
        // All cases share one world, so these elements must be gone before the next case is
        // collected, or they would add to its runs. The tick lets no time pass.
        for (SceneObject* o : made) world.Destroy(*o);
        world.Tick(0);
    }
}

TEST(CollectScene, GathersWhatIsActiveInTheRightOrder) {
    Screen::SetSize(800, 600);
    World world;
    SceneObject& eye = world.CreateObject("Camera");
    eye.GetTransform().SetPosition({0, 0, -10});
    Camera& camera = *eye.AddComponent<Camera>();
    // Places a red cube on the camera's axis. Its alpha decides whether it lands in the opaque
    // list, in the transparent one or in neither. The object is returned so that a caller can
    // deactivate it.
    const auto mesh = [&](float z, float alpha) {
        SceneObject& o = world.CreateObject("Mesh");
        o.GetTransform().SetPosition({0, 0, z});
        o.AddComponent<MeshRenderer>(PrimitiveShape::Cube, Material{.color = {1, 0, 0, alpha}});
        return &o;
    };
    mesh(5, 1);
    mesh(1, 1);
    mesh(2, 0.5f);
    mesh(6, 0.5f);
    mesh(3, 1)->SetActive(false);
    mesh(3, 0);  // fully transparent: not drawn
    world.CreateObject("Label").AddComponent<TextMesh>(TextMesh::Settings{.text = "42"});
    auto* line = world.CreateObject("Line").AddComponent<LineRenderer>();
    // Four points make three steps, and the middle step goes from (1, 0, 0) to itself.
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    auto* burst = world.CreateObject("Burst").AddComponent<ParticleBurst>(
        ParticleBurst::Settings{.count = 7});
    burst->Play();

    SceneDraw scene;
    internal::CollectScene(world, camera, nullptr, scene);
    ASSERT_EQ(scene.opaque.size(), 2u);
    // The camera at z = -10 looks along +Z, so the opaque cubes at z 1 and 5 are 11 and 15 away
    // and come near to far. The transparent ones at 6 and 2 are 16 and 12 away and come far to
    // near, because blending needs what lies behind to be drawn first.
    EXPECT_LT(scene.opaque[0].distance, scene.opaque[1].distance);
    ASSERT_EQ(scene.transparent.size(), 2u);
    EXPECT_GT(scene.transparent[0].distance, scene.transparent[1].distance);
    EXPECT_EQ(scene.glyphs, 2);
    EXPECT_EQ(scene.lineSegments, 2);  // the zero-length step is skipped
    EXPECT_EQ(scene.particleCount, 7);
    // One quad per particle as two separate triangles: 7 * 6 = 42 vertices.
    EXPECT_EQ(scene.particles.vertices.size(), 7u * 6);
    // Without a light the default one shines from above.
    EXPECT_GT(scene.toLight.y, 0.5f);
}

// One run per shape, texture and handedness for the opaque meshes, whatever their colours;
// transparent ones stay far to near, neighbours sharing a run.
TEST(CollectScene, GroupsMeshesIntoOneRunPerShapeTextureAndHandedness) {
    Screen::SetSize(800, 600);
    World world;
    SceneObject& eye = world.CreateObject("Camera");
    eye.GetTransform().SetPosition({0, 0, -10});
    Camera& camera = *eye.AddComponent<Camera>();
    // All textured meshes must use this one texture object; the checks only ask whether a run has
    // a texture.
    const TexturePtr picture = Texture::Create(Bitmap::Filled(2, 2, 9, 9, 9));
    struct Mesh {
        PrimitiveShape shape;
        float z, alpha;
        bool textured, mirrored;
    };
    const Mesh meshes[] = {
        {PrimitiveShape::RoundedCube, 5, 1, false, false},
        {PrimitiveShape::Cube, 1, 1, false, false},
        {PrimitiveShape::RoundedCube, 3, 1, false, false},
        {PrimitiveShape::RoundedCube, 2, 1, true, false},
        {PrimitiveShape::RoundedCube, 4, 1, false, true},
        {PrimitiveShape::RoundedCube, 6, 1, false, false},
        {PrimitiveShape::Sphere, 9, 0.5f, false, false},
        {PrimitiveShape::Sphere, 8, 0.5f, false, false},
        {PrimitiveShape::Cube, 7, 0.5f, false, false},
        {PrimitiveShape::Sphere, 6.5f, 0.5f, false, false},
    };
    int n = 0;
    for (const Mesh& m : meshes) {
        SceneObject& o = world.CreateObject("Mesh");
        o.GetTransform().SetPosition({0, 0, m.z});
        // A negative scale on one axis turns the triangle winding around, so such a mesh cannot
        // share a run, and its culling state, with unmirrored ones.
        if (m.mirrored) o.GetTransform().SetLocalScale({-1, 1, 1});
        // Numbers the meshes from 1. Sixteenths are exact in a float, so multiplying the shade by
        // 16 gives the number back: mesh 6 has 0.375, and 0.375 * 16 = 6.
        const float shade = static_cast<float>(++n) / 16;
        // Lighting alternates with the number, so the run at z 3, 5 and 6 mixes unlit meshes 3 and
        // 1 with lit mesh 6. Neither colour, emission nor lighting may split a run.
        o.AddComponent<MeshRenderer>(m.shape, Material{.color = {shade, 0, 0, m.alpha},
                                                       .lit = n % 2 == 0,
                                                       .texture = m.textured ? picture : nullptr,
                                                       .emission = {0, shade, 0, 0}});
    }
    SceneDraw scene;
    internal::CollectScene(world, camera, nullptr, scene);
    struct Run {
        PrimitiveShape shape;
        bool textured, mirrored;
        std::vector<float> z;  // of its copies in drawing order
    };
    // Runs are ordered by their nearest copy, and the copies inside a run go near to far. The run
    // at 3, 5 and 6 therefore precedes the mirrored one at 4, although two of its copies lie
    // farther away.
    const std::vector<Run> opaque = {{PrimitiveShape::Cube, false, false, {1}},
                                     {PrimitiveShape::RoundedCube, true, false, {2}},
                                     {PrimitiveShape::RoundedCube, false, false, {3, 5, 6}},
                                     {PrimitiveShape::RoundedCube, false, true, {4}}};
    // The sphere at 6.5 may not join the spheres at 9 and 8: the cube at 7 lies between them and
    // has to be blended before it.
    const std::vector<Run> transparent = {{PrimitiveShape::Sphere, false, false, {9, 8}},
                                          {PrimitiveShape::Cube, false, false, {7}},
                                          {PrimitiveShape::Sphere, false, false, {6.5f}}};
    const auto check = [&](const std::vector<MeshRun>& runs, const std::vector<Run>& want) {
        // A failed ASSERT returns from this lambda only, so the transparent runs are still checked
        // when the opaque ones do not match.
        ASSERT_EQ(runs.size(), want.size());
        for (size_t r = 0; r < runs.size(); ++r) {
            SCOPED_TRACE("run " + std::to_string(r));
            EXPECT_EQ(runs[r].shape, want[r].shape);
            EXPECT_EQ(runs[r].texture != nullptr, want[r].textured);
            EXPECT_EQ(runs[r].mirrored, want[r].mirrored);
            ASSERT_EQ(runs[r].count, static_cast<int>(want[r].z.size()));
            for (int i = 0; i < runs[r].count; ++i) {
                // Opaque and transparent runs index the same instance array, each through its own
                // first and count.
                const MeshInstance& copy = scene.instances[static_cast<size_t>(runs[r].first + i)];
                // Column 3 of a model matrix is the translation.
                EXPECT_FLOAT_EQ(copy.model[3].z, want[r].z[static_cast<size_t>(i)]);
                // Its own look came with it: colour, emission and lighting of its material.
                const float shade = copy.color.x;
                const int number = static_cast<int>(std::lround(shade * 16));
                EXPECT_FLOAT_EQ(copy.emissionLit.y, shade);
                EXPECT_EQ(copy.emissionLit.w, number % 2 == 0 ? 1.0f : 0.0f);
                // Ties the look to the place: the number read from the colour must belong to the
                // mesh at this z. Numbers start at 1, hence the - 1.
                EXPECT_FLOAT_EQ(meshes[number - 1].z, copy.model[3].z);
            }
        }
    };
    check(scene.opaqueRuns, opaque);
    check(scene.transparentRuns, transparent);
    // One instance for each mesh, so none is left out or stored twice.
    EXPECT_EQ(scene.instances.size(), std::size(meshes));
}

// Text is read from its front only: the labels on a block's far faces are not sent to the
// GPU, at any angle and with either projection.
TEST(CollectScene, KeepsOnlyTheLabelsThatFaceTheViewer) {
    Screen::SetSize(800, 600);
    struct Case {
        const char* name;
        Projection projection;
        Vec3 eye;
        int faces;  // labels seen from in front
    };
    // A face counts when the eye is in front of its plane. From (6, 6, -6) these are +X, +Y and
    // -Z, so three; from (0, 2, -2) only the top and the -Z face, so two.
    const Case cases[] = {
        {"straight at the -Z face", Projection::Perspective, {0, 0, -10}, 1},
        {"over a corner", Projection::Perspective, {6, 6, -6}, 3},
        {"from above", Projection::Perspective, {0.01f, 10, 0}, 1},
        {"close over an edge", Projection::Perspective, {0, 2, -2}, 2},
        {"orthographic, straight", Projection::Orthographic, {0, 0, -10}, 1},
        {"orthographic, over a corner", Projection::Orthographic, {-6, -6, 6}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SceneObject& block = world.CreateObject("Block");
        block.GetTransform().SetPosition({0.3f, -0.2f, 0.1f});
        AddFaceLabels(block, {.text = "8"});
        SceneObject& eye = world.CreateObject("Camera");
        eye.GetTransform().SetPosition(c.eye);
        // From (0.01, 10, 0) the view runs almost along Y, so Y cannot serve as the up vector
        // there and Z takes its place. The corner cases, with y at 6 and -6, use Z as well, which
        // is not parallel to their view either.
        const Vec3 up = std::abs(c.eye.y) > 5 ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        eye.GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(-c.eye), up));
        Camera& camera = *eye.AddComponent<Camera>(Camera::Settings{.projection = c.projection});
        SceneDraw scene;
        internal::CollectScene(world, camera, nullptr, scene);
        // Each label is the single character "8", so the glyph count is the number of labels kept.
        EXPECT_EQ(scene.glyphs, c.faces);
    }
}

TEST(CollectScene, LeavesOutTextSeenFromBehindAndLinesThatAreClear) {
    Screen::SetSize(800, 600);
    World world;
    SceneObject& eye = world.CreateObject("Camera");
    eye.GetTransform().SetPosition({0, 0, 10});
    // Half a turn: the camera now stands on the +Z side and looks along -Z.
    eye.GetTransform().SetRotation(glm::quatLookAtLH(Vec3(0, 0, -1), Vec3(0, 1, 0)));
    Camera& camera = *eye.AddComponent<Camera>();
    // Read by a viewer looking along +Z: this camera looks at its back.
    world.CreateObject("Back").AddComponent<TextMesh>(TextMesh::Settings{.text = "42"});
    SceneObject& turned = world.CreateObject("Turned");
    turned.GetTransform().SetRotation(glm::quatLookAtLH(Vec3(0, 0, -1), Vec3(0, 1, 0)));
    turned.AddComponent<TextMesh>(TextMesh::Settings{.text = "7"});
    auto* clear = world.CreateObject("Clear").AddComponent<LineRenderer>(
        LineRenderer::Settings{.color = {1, 1, 1, 0}});
    clear->SetPositions({{0, 0, 0}, {1, 0, 0}});
    auto* faint = world.CreateObject("Faint").AddComponent<LineRenderer>(
        LineRenderer::Settings{.color = {1, 1, 1, 0.05f}});
    faint->SetPositions({{0, 0, 0}, {0, 1, 0}});
    SceneDraw scene;
    internal::CollectScene(world, camera, nullptr, scene);
    // The "42" would have added two more glyphs, making 3.
    EXPECT_EQ(scene.glyphs, 1);  // the turned "7" only
    // A line is dropped only when its alpha is zero; at 0.05 it is still drawn.
    EXPECT_EQ(scene.lineSegments, 1);
    EXPECT_EQ(scene.lines.vertices.size(), 6u);
}

TEST(Renderer, FollowsTheQualityLevelAndDrawsNothingWithoutAGpu) {
    World world;
    Renderer& renderer = world.AddSystem<Renderer>(world);
    // Must hold before the loop below, which uses one index for both lists.
    ASSERT_EQ(QualityLevels().size(), Application::QualityLevelNames().size());
    for (size_t i = 0; i < QualityLevels().size(); ++i)
        EXPECT_EQ(QualityLevels()[i].name, Application::QualityLevelNames()[i]);
    struct Case {
        int asked, level;
        float scale;
        int msaa;
    };
    // Levels outside the range are clamped: 7 gives level 2 and -1 gives level 0, with the
    // settings of those levels.
    const Case cases[] = {
        {0, 0, 0.5f, 0}, {2, 2, 1, 4}, {1, 1, 1, 0}, {7, 2, 1, 4}, {-1, 0, 0.5f, 0}};
    for (const Case& c : cases) {
        Application::SetQualityLevel(c.asked);
        // No tick lies between setting the level and reading it, so the renderer has to answer
        // with the new level at once.
        EXPECT_EQ(renderer.QualityIndex(), c.level);
        EXPECT_FLOAT_EQ(renderer.Quality().resolutionScale, c.scale);
        EXPECT_EQ(renderer.Quality().msaaSamples, c.msaa);
    }
    // The quality level is application-wide; without this the last case would leave level 0 to the
    // tests that follow.
    Application::SetQualityLevel(1);

    world.CreateObject("Camera").AddComponent<Camera>();
    world.Tick(1.0f / 60);
    EXPECT_FALSE(renderer.HasGpu());
    // The world has a camera and has ticked, yet no camera is counted as drawn.
    EXPECT_EQ(renderer.LastFrame().cameras, 0);
    LogCapture log;
    // Reading the screen without a GPU gives an empty bitmap and one warning, not a failure.
    EXPECT_TRUE(renderer.ReadScreen().Empty());
    EXPECT_EQ(log.Count("without a GPU", LogLevel::Warning), 1);
}

}  // namespace
}  // namespace engine
