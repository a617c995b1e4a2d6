/*
 * Runs RunWindowLoop on a backend that opens no window and checks the order of its steps. The
 * backend, a component in the world and the two hooks append to one shared list, so the order of
 * its entries is the order of the calls. A second test checks what the fullscreen calls do on the
 * same backend.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

using Steps = std::vector<std::string>;

// A backend without a window that writes down what the loop asks of it.
class RecordingBackend final : public PlatformBackend {
public:
    // Keeps a reference, so the list must outlive the backend.
    explicit RecordingBackend(Steps& steps) : _steps(steps) {}
    std::string_view Name() const override { return "recording"; }
    Renderer& Install(World&) override { throw std::logic_error("not drawn"); }
    void Uninstall() override { _steps.push_back("uninstall"); }
    void PumpEvents(World&) override { _steps.push_back("pump"); }
    bool IsPaused() const override { return false; }
    void WaitForEvents(int) override {}
    void Present() override { _steps.push_back("present"); }

private:
    Steps& _steps;
};

class FrameRecorder : public Component {
public:
    // Must be set before the first frame, as OnFrame uses it unchecked.
    Steps* steps = nullptr;

protected:
    void OnFrame() override { steps->push_back("frame"); }
};

TEST(WindowLoop, TheAfterFrameHookSeesTheDrawnFrameBeforeItIsShown) {
    Steps steps;
    World world;
    world.CreateObject("Recorder").AddComponent<FrameRecorder>()->steps = &steps;
    RecordingBackend backend(steps);
    // Nothing here asks the world to quit, so maxFrames ends the loop.
    WindowLoopOptions options{.maxFrames = 2};
    options.beforeFrame = [&](World&) { steps.push_back("before"); };
    options.afterFrame = [&](World&) { steps.push_back("after"); };
    EXPECT_EQ(RunWindowLoop(world, backend, options), 0);
    const Steps frame{"pump", "before", "frame", "after", "present"};
    Steps expected;
    // Two frames of five steps and one uninstall make eleven entries.
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), frame.begin(), frame.end());
    expected.push_back("uninstall");
    EXPECT_EQ(steps, expected);
}

TEST(WindowLoop, ABackendWithoutWindowsHasNoFullscreen) {
    Steps steps;
    RecordingBackend backend(steps);
    int changes = 0;
    const Subscription sub = backend.onFullscreenChanged.Subscribe([&](bool) { ++changes; });
    EXPECT_FALSE(backend.ToggleFullscreen());
    EXPECT_FALSE(backend.IsFullscreen());
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace engine
