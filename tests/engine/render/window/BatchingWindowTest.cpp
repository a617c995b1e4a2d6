// Copies of one shape share a draw on a real GL context: the number of draws does not
// grow with the blocks on the board, and every copy keeps its own colour and place.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/support/demo/DemoScene.h"
#include "tests/support/window/WindowRig.h"

namespace engine {
namespace {

class Batching : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto skip = _rig.Open(640, 360)) GTEST_SKIP() << *skip;
    }
    void TearDown() override {
        Application::SetQualityLevel(1);
        _rig.Close();
    }
    testsupport::WindowRig _rig;
};

TEST_F(Batching, DrawCallsStayTheSameFromTenToEightyBlocksAtEveryQuality) {
    for (int quality = 0; quality < 3; ++quality) {
        Application::SetQualityLevel(quality);
        int drawCalls[2] = {};
        int meshes[2] = {};
        const int rows[2] = {2, 10};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE("quality " + std::to_string(quality) + ", " + std::to_string(rows[i] * 5) +
                         " blocks");
            World world;
            Renderer& renderer = _rig.Install(world);
            testsupport::demo::BuildDemoScene(
                world, {.columns = 5, .rows = rows[i], .burstParticles = 30, .fullCanvas = true});
            _rig.Run(world, 0.2f);
            drawCalls[i] = renderer.LastFrame().drawCalls;
            meshes[i] = renderer.LastFrame().meshes;
            _rig.Platform().Uninstall();
        }
        EXPECT_EQ(meshes[1] - meshes[0], 40) << "quality " << quality;
        EXPECT_EQ(drawCalls[0], drawCalls[1]) << "quality " << quality;
        EXPECT_GT(drawCalls[0], 0);
    }
}

// Unlit, every block shows its own colour exactly: a copy that took another's colour or
// place would show the board or the wrong colour. A mirrored block drawn inside out would
// show its dark inner bottom instead of a lit top like its unmirrored twin's.
TEST_F(Batching, EveryCopyKeepsItsColourAndPlaceMirroredOrNot) {
    World world;
    _rig.Install(world);
    const testsupport::demo::DemoScene scene = testsupport::demo::BuildDemoScene(
        world, {.columns = 6, .rows = 4, .burstParticles = 0, .interface = false});
    for (TextMesh* label : world.FindComponents<TextMesh>()) label->SetEnabled(false);
    const auto material = [&](size_t i) -> Material& {
        return scene.blocks[i]->GetComponent<MeshRenderer>()->GetMaterial();
    };
    const auto mirrored = [](size_t i) { return i % 5 == 2; };
    for (size_t i = 0; i < scene.blocks.size(); ++i) material(i).lit = false;
    for (size_t i = 0; i < scene.blocks.size(); ++i) {
        if (!mirrored(i)) continue;
        scene.blocks[i]->GetTransform().SetLocalScale({-1, 1, 1});
        material(i - 1).lit = material(i).lit = true;
        material(i).color = material(i - 1).color;
    }
    _rig.Run(world, 0.1f);
    const Bitmap picture = _rig.Picture(world, "zentak-batching", "blocks");
    ASSERT_FALSE(picture.Empty());
    const auto top = [&](size_t i) {
        return testsupport::WindowRig::PixelAt(
            picture, scene.blocks[i]->GetTransform().Position() + Vec3(0, 0.5f, 0));
    };
    for (size_t i = 0; i < scene.blocks.size(); ++i) {
        SCOPED_TRACE(scene.blocks[i]->Name());
        if (!material(i).lit) {
            EXPECT_LE(testsupport::WindowRig::Distance(top(i), material(i).color), 3);
        } else if (mirrored(i)) {
            const uint8_t* twin = top(i - 1);
            const Color twinColour{twin[0] / 255.0f, twin[1] / 255.0f, twin[2] / 255.0f, 1};
            EXPECT_LE(testsupport::WindowRig::Distance(top(i), twinColour), 3);
        }
    }
    _rig.Platform().Uninstall();
}

}  // namespace
}  // namespace engine
