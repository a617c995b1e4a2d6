// Shader files that do not build, on a real GL context: the device falls back to its
// built-in copies, says so once, and the picture stays the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/render/internal/ShaderSources.h"
#include "tests/support/demo/DemoScene.h"
#include "tests/support/window/WindowRig.h"

namespace engine {
namespace {

using internal::ShaderStage;

// Walked twice for each case: to fill the shader folder, and to check which file names the warning
// holds.
constexpr ShaderStage kAllStages[] = {ShaderStage::MeshVertex, ShaderStage::MeshFragment,
                                      ShaderStage::BatchVertex, ShaderStage::BatchFragment};

// `text` with every `from` made `to`; there must be one at least.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // If `from` is absent the test is marked as failed but goes on: the loop does not run and the
    // text comes back unchanged.
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again: "a" made "aa" turns "aba" into "aabaa" and ends.
    for (; at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Keeps one world and one renderer for the whole test and swaps only the device beneath them, so
// two pictures can differ only through the shaders the device was built from.
class ShaderFallback : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from `SetUp` at once, leaving `_renderer` null; the test body then does
        // not run, but `TearDown` still does.
        if (const auto skip = _rig.Open(640, 360)) GTEST_SKIP() << *skip;
        _renderer = &_rig.Install(_world);
        _scene = testsupport::demo::BuildDemoScene(_world);
        // A textured quad in view, so the textured mesh program is in the picture too.
        Bitmap pixels = Bitmap::Filled(2, 2, 255, 255, 255);
        // Three bytes are copied, so alpha stays as filled. Two opposite corners are coloured and
        // the other two stay white.
        std::copy_n(std::array<uint8_t, 3>{230, 40, 200}.data(), 3, pixels.Pixel(0, 0));
        std::copy_n(std::array<uint8_t, 3>{20, 200, 60}.data(), 3, pixels.Pixel(1, 1));
        SceneObject& quad = _world.CreateObject("Picture");
        const Transform& eye = _scene.camera->GetTransform();
        // Placed relative to the camera, 4 units ahead and 1.2 to the right, and turned the way
        // the camera looks, so it stays in view wherever the demo scene puts the camera.
        quad.GetTransform().SetPosition(eye.Position() + eye.Forward() * 4.0f + eye.Right() * 1.2f);
        quad.GetTransform().SetRotation(glm::quatLookAtLH(eye.Forward(), eye.Up()));
        quad.AddComponent<MeshRenderer>(
            PrimitiveShape::Quad,
            Material{.lit = false, .texture = Texture::Create(pixels, TextureFilter::Nearest)});
    }
    void TearDown() override { _rig.Close(); }

    // The world drawn by a fresh device built from the shaders in `folder`.
    Bitmap DrawWith(const std::filesystem::path& folder) {
        // The old device is detached before its successor is created. If creation fails the
        // renderer is left without one, and the empty bitmap returned makes the caller's checks
        // fail.
        _renderer->DetachGpu();
        std::string error;
        auto device = gl::GlDevice::Create(error, folder);
        EXPECT_NE(device, nullptr) << error;
        if (!device) return {};
        _renderer->AttachGpu(std::move(device));
        _renderer->Render();
        return _renderer->ReadScreen();
    }

    static std::filesystem::path Shipped() {
        return std::filesystem::path(ZENTAK_SOURCE_DIR) / "assets" / "shaders";
    }

    testsupport::WindowRig _rig;
    World _world;
    Renderer* _renderer = nullptr;
    testsupport::demo::DemoScene _scene;
};

TEST_F(ShaderFallback, FilesThatDoNotBuildGiveTheBuiltInPictureAndOneWarning) {
    LogCapture shippedLog;
    const Bitmap reference = DrawWith(Shipped());
    // The streamed message is evaluated only when the check fails, so `front()` is not called on
    // an empty list.
    EXPECT_TRUE(shippedLog.Lines().empty()) << shippedLog.Lines().front().text;
    std::set<uint32_t> colours;
    // Samples every seventh pixel, four bytes each, and packs red, green and blue into one number,
    // leaving alpha out: 230, 40, 200 becomes 0xE628C8.
    for (size_t i = 0; i + 2 < reference.rgba.size(); i += 4 * 7)
        colours.insert(uint32_t{reference.rgba[i]} << 16 | uint32_t{reference.rgba[i + 1]} << 8 |
                       reference.rgba[i + 2]);
    // Guards the comparisons below: two blank pictures would be equal too and prove nothing.
    ASSERT_GT(colours.size(), 50u) << "the reference picture is nearly uniform";

    const auto shipped = [](ShaderStage stage) {
        std::string error;
        // A file that cannot be read gives an empty string, which `Replaced` then reports because
        // it finds nothing to replace.
        return ReadTextFile(Shipped() / internal::ShaderFileName(stage), error).value_or("");
    };
    // Each case spoils one stage. `named` can hold more than that stage: a pair that fails to link
    // is reported with both its files, as either could be the cause.
    struct Case {
        const char* name;
        ShaderStage stage;
        std::string text;                // empty: the file is left out
        std::vector<ShaderStage> named;  // the files the warning names
        const char* why;
    };
    const std::string meshVertex = shipped(ShaderStage::MeshVertex);
    const std::string meshFragment = shipped(ShaderStage::MeshFragment);
    const Case cases[] = {
        {"not-glsl",
         ShaderStage::MeshFragment,
         "this is not a shader\n",
         {ShaderStage::MeshFragment},
         "does not compile"},
        {"broken-batch-vertex",
         ShaderStage::BatchVertex,
         "#version 330 core\nvoid main() {\n",
         {ShaderStage::BatchVertex},
         "does not compile"},
        // Only the textured build sees the fault, and the plain one would draw brighter: both
        // mesh programs must go back to the built-in copy together.
        {"textured-only",
         ShaderStage::MeshFragment,
         Replaced(
             Replaced(meshFragment, "texture(uTexture, vUv)", "texture(uTexture, vUv, nothing)"),
             "vec4(vLit, vColor.a)", "vec4(vLit + 0.25, vColor.a)"),
         {ShaderStage::MeshFragment},
         "does not compile"},
        // Compiles alone, but its output no longer has the type the fragment stage takes.
        {"does-not-link",
         ShaderStage::MeshVertex,
         Replaced(Replaced(meshVertex, "out vec3 vLight", "out vec4 vLight"), "vLight = light;",
                  "vLight = vec4(light, 1.0);"),
         {ShaderStage::MeshVertex, ShaderStage::MeshFragment},
         "do not link"},
        {"missing", ShaderStage::BatchFragment, "", {ShaderStage::BatchFragment}, "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder =
            std::filesystem::path(::testing::TempDir()) / "zentak-shader-fallback" / c.name;
        // Clears what an earlier run left behind; `copy_file` without options throws when the
        // destination exists.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const ShaderStage stage : kAllStages) {
            const auto file = folder / internal::ShaderFileName(stage);
            // The three other stages are copied as shipped. For the spoiled one, an empty text
            // writes nothing at all, which makes the "missing" case.
            if (stage != c.stage)
                std::filesystem::copy_file(Shipped() / internal::ShaderFileName(stage), file);
            else if (!c.text.empty())
                std::ofstream(file, std::ios::binary) << c.text;
        }

        // Starts after the folder is filled and lasts for one case, so the count below covers just
        // this device's creation and drawing.
        LogCapture log;
        const Bitmap image = DrawWith(folder);
        // Exactly one line, even where a stage is used by more than one program. It must be an
        // ASSERT, because the next line reads the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        const LogCapture::Line& line = log.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::Warning);
        EXPECT_NE(line.text.find(c.why), std::string::npos) << line.text;
        for (const ShaderStage stage : kAllStages) {
            // Compared in both directions: a listed file must appear in the warning, and a file
            // that is not listed must not.
            const bool named = std::find(c.named.begin(), c.named.end(), stage) != c.named.end();
            EXPECT_EQ(line.text.find(internal::ShaderFileName(stage)) != std::string::npos, named)
                << internal::ShaderFileName(stage) << " in: " << line.text;
        }
        ASSERT_EQ(image.width, reference.width);
        ASSERT_EQ(image.height, reference.height);
        // Compared byte for byte with no tolerance, so a program left on the altered files, such
        // as the one made 0.25 brighter, shows up here.
        EXPECT_TRUE(image.rgba == reference.rgba) << "the picture differs from the built-in one";
    }
}

}  // namespace
}  // namespace engine
