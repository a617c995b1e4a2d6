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
        // Kept as 16-bit samples: within one step of what was given, full scale exact.
        const std::vector<float> kept = clip->Samples();
        ASSERT_EQ(kept.size(), c.kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_NEAR(kept[i], c.kept[i], 0.5f / AudioClip::kFullScale) << i;
        EXPECT_FLOAT_EQ(clip->Length(), c.seconds);
        EXPECT_EQ(clip->Empty(), c.kept.empty());
        EXPECT_EQ(log.Count("clip \"clip\" has sample rate", LogLevel::Warning), c.warnings);
    }
}

TEST(AudioClip, KeepsTheSixteenBitSamplesADevicePlays) {
    auto clip = AudioClip::Create("clip", 8, {1.0f, -1.0f, 0.5f, -0.25f, 0.0f, 1e-6f});
    const std::vector<int16_t> want{32767, -32767, 16384, -8192, 0, 0};
    EXPECT_TRUE(std::ranges::equal(clip->Pcm(), want));
    EXPECT_EQ(clip->SampleCount(), 6);
    EXPECT_FLOAT_EQ(clip->SampleAt(0), 1.0f);
    EXPECT_FLOAT_EQ(clip->SampleAt(1), -1.0f);
}

}  // namespace
}  // namespace engine
