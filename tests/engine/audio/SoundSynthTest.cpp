/*
 * Renders small sound definitions to float samples and measures them: cycles counted for pitch,
 * peaks in short windows for level and timing, vector sizes for length. The tests cover waveforms,
 * glides, envelopes, seeded noise, mixing with peak scaling, loop wrapping, and layers or lengths
 * the synthesiser refuses or cuts. Most windows are worked out from the 8000 Hz rate, so changing
 * it moves the sample counts with it, but not the fixed margins.
 */
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "engine/core/Log.h"
#include "tests/support/Signal.h"

namespace engine {
namespace {

constexpr int kRate = 8000;

using testsupport::Peak;
using testsupport::Rms;

// Sign changes from negative to positive: one per cycle of a tone.
int Cycles(std::span<const float> s) {
    // Zero counts as positive, so -1, 0, 1 is one crossing, not two. A tone that starts at or
    // above zero has no crossing for its first cycle, so the count can be one short; callers allow
    // for that.
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    return n;
}

// Peak 0 leaves the level as the layer makes it, so tests can check absolute levels. No length is
// set, so the result lasts as long as the layer and its release.
SoundDef OneLayer(SynthLayer layer, float peak = 0) {
    return {.name = "test", .sampleRate = kRate, .layers = {layer}, .peak = peak};
}

const Envelope kFlat{0, 0, 1, 0};

TEST(SoundSynth, TonesHaveTheirFrequency) {
    struct Case {
        Waveform wave;
        float hz;
    };
    const Case cases[] = {{Waveform::Sine, 440},
                          {Waveform::Square, 440},
                          {Waveform::Triangle, 220},
                          {Waveform::Saw, 300},
                          {Waveform::Sine, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.wave) << " " << c.hz);
        auto s = SoundSynth::RenderSamples(
            OneLayer({.wave = c.wave, .duration = 1.0f, .frequency = c.hz, .envelope = kFlat}));
        ASSERT_EQ(s.size(), static_cast<size_t>(kRate));
        EXPECT_NEAR(Cycles(s), c.hz, 2);
    }
}

TEST(SoundSynth, SweepsGlideFromStartToEndFrequency) {
    auto s = SoundSynth::RenderSamples(
        OneLayer({.duration = 1.0f, .frequency = 200, .endFrequency = 800, .envelope = kFlat}));
    std::span<const float> all(s);
    // Exponential glide: a quarter in, the frequency is 200 * 4^0.125 ~ 238 Hz on average
    // over the first tenth; near 760 Hz over the last tenth.
    const int early = Cycles(all.subspan(0, kRate / 10));
    const int late = Cycles(all.subspan(kRate * 9 / 10));
    // Summing 200 * 4^t over the first tenth of a second gives about 21.4 cycles, over the last
    // tenth about 74.7; both lie within the tolerance.
    EXPECT_NEAR(early, 21, 3);
    EXPECT_NEAR(late, 76, 3);
}

TEST(SoundSynth, EnvelopeShapesTheLevel) {
    // 0.1 s attack, 0.1 s decay to half, held to 0.4 s, 0.2 s release.
    auto s = SoundSynth::RenderSamples(
        OneLayer({.duration = 0.4f, .frequency = 400, .envelope = {0.1f, 0.1f, 0.5f, 0.2f}}));
    std::span<const float> all(s);
    // 80 samples are 10 ms, four cycles of the 400 Hz tone, so each window is sure to hold crests
    // and its peak follows the envelope.
    auto window = [&](float from) {
        return Peak(all.subspan(static_cast<size_t>(from * kRate), 80));
    };
    // The release comes on top of the duration: 0.4 s + 0.2 s gives 4800 samples.
    ASSERT_EQ(s.size(), static_cast<size_t>(0.6f * kRate));
    EXPECT_LT(window(0.0f), 0.15f);            // rising
    EXPECT_NEAR(window(0.095f), 1.0f, 0.05f);  // top of the attack
    EXPECT_NEAR(window(0.25f), 0.5f, 0.03f);   // sustain
    EXPECT_NEAR(window(0.49f), 0.25f, 0.05f);  // half way down the release
    EXPECT_LT(Peak(all.last(20)), 0.01f);      // silent at the end
}

TEST(SoundSynth, NoiseFollowsItsSeed) {
    auto burst = [](uint32_t seed) {
        return SoundSynth::RenderSamples(OneLayer({.wave = Waveform::Noise,
                                                   .duration = 0.1f,
                                                   .frequency = 3000,
                                                   .envelope = kFlat,
                                                   .seed = seed}));
    };
    EXPECT_EQ(burst(7), burst(7));
    EXPECT_NE(burst(7), burst(8));
    // Repeating exactly is not enough: the noise must also have a useful level.
    EXPECT_GT(Rms(burst(7)), 0.2f);
}

TEST(SoundSynth, LayersMixAndThePeakIsScaled) {
    SoundDef def{
        .name = "mix",
        .sampleRate = kRate,
        .layers =
            {{.duration = 0.2f, .frequency = 300, .gain = 1.0f, .envelope = kFlat},
             {.start = 0.3f, .duration = 0.2f, .frequency = 300, .gain = 0.5f, .envelope = kFlat}},
        .peak = 0.8f};
    auto s = SoundSynth::RenderSamples(def);
    std::span<const float> all(s);
    ASSERT_EQ(s.size(), static_cast<size_t>(0.5f * kRate));
    EXPECT_NEAR(Peak(all), 0.8f, 1e-6f);
    // One factor scales the whole mix, so the layers keep their ratio: gain 1.0 becomes 0.8 and
    // gain 0.5 becomes 0.4.
    EXPECT_NEAR(Peak(all.subspan(0, kRate / 5)), 0.8f, 1e-3f);
    // The gap runs from sample 1600 to 2400; the window covers 1608 to 2392, 8 samples clear of
    // each tone. It must be exactly 0, as scaling adds nothing to silence.
    EXPECT_EQ(Peak(all.subspan(kRate / 5 + 8, kRate / 10 - 16)), 0.0f);  // the gap
    EXPECT_NEAR(Peak(all.subspan(kRate * 3 / 10)), 0.4f, 1e-3f);
}

TEST(SoundSynth, LoopingSoundsWrapTheirTailsToTheStart) {
    // A note starting 0.1 s before the end, held 0.2 s: its second half is heard at the start.
    SoundDef def{.name = "loop",
                 .sampleRate = kRate,
                 .layers = {{.start = 0.4f, .duration = 0.2f, .frequency = 250, .envelope = kFlat}},
                 .length = 0.5f,
                 .loop = true};
    auto s = SoundSynth::RenderSamples(def);
    std::span<const float> all(s);
    ASSERT_EQ(s.size(), static_cast<size_t>(0.5f * kRate));
    // The note ends at 0.6 s, so 0.1 s of it lands on samples 0 to 799. The window stops 8 short
    // of that, and the silent one below starts 8 after it and ends before the note begins at
    // sample 3200.
    EXPECT_GT(Peak(all.subspan(0, kRate / 10 - 8)), 0.5f);
    EXPECT_EQ(Peak(all.subspan(kRate / 10 + 8, kRate / 5)), 0.0f);

    def.loop = false;  // the tail is cut instead
    auto cut = SoundSynth::RenderSamples(def);
    EXPECT_EQ(Peak(std::span<const float>(cut).subspan(0, kRate / 10)), 0.0f);
}

TEST(SoundSynth, BadLayersAreSkippedAndLogged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    // The first three layers are bad in turn by zero duration, negative frequency and a gain that
    // is not a number. Each must cost one warning and leave the fourth to sound, which alone sets
    // the length of 800 samples.
    SoundDef def{.name = "bad",
                 .sampleRate = kRate,
                 .layers = {{.duration = 0, .frequency = 300},
                            {.duration = 0.1f, .frequency = -5},
                            {.duration = 0.1f, .frequency = 300, .gain = nan},
                            {.duration = 0.1f, .frequency = 300, .envelope = kFlat}}};
    auto s = SoundSynth::RenderSamples(def);
    EXPECT_EQ(log.Count("sound \"bad\" layer", LogLevel::Warning), 3);
    EXPECT_EQ(s.size(), static_cast<size_t>(0.1f * kRate));
    EXPECT_GT(Peak(s), 0.5f);

    LogCapture quiet;
    auto huge = SoundSynth::RenderSamples(
        {.name = "huge", .sampleRate = 8000, .layers = {{.duration = 3600, .frequency = 50}}});
    // An hour is asked for; the sound is cut to the limit, not refused.
    EXPECT_EQ(huge.size(), static_cast<size_t>(SoundSynth::kMaxSeconds * 8000));
    // Without layers or a length there is nothing to render, and the result is empty.
    EXPECT_TRUE(SoundSynth::RenderSamples({.name = "none"}).empty());
}

}  // namespace
}  // namespace engine
