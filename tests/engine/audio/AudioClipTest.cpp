#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(AudioClip, SamplesAreCleanedAndLengthFollowsTheRate) {
    struct Case {
        int rate;
        std::vector<float> samples;
        std::vector<float> kept;
        float seconds;
        int warnings;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // rate, samples in -> samples kept, length, warnings
    const Case cases[] = {
        {4, {0.5f, -0.5f, 1.0f, -1.0f}, {0.5f, -0.5f, 1.0f, -1.0f}, 1.0f, 0},
        {8, {2.0f, -3.0f, nan, inf}, {1.0f, -1.0f, 0.0f, 0.0f}, 0.5f, 0},
        {44100, {}, {}, 0.0f, 0},
        {0, {0.5f}, {}, 0.0f, 1},
        {-22050, {0.5f}, {}, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        LogCapture log;
        auto clip = AudioClip::Create("clip", c.rate, c.samples);
        EXPECT_TRUE(std::ranges::equal(clip->Samples(), c.kept));
        EXPECT_FLOAT_EQ(clip->Length(), c.seconds);
        EXPECT_EQ(clip->Empty(), c.kept.empty());
        EXPECT_EQ(log.Count("clip \"clip\" has sample rate", LogLevel::Warning), c.warnings);
    }
}

}  // namespace
}  // namespace engine
