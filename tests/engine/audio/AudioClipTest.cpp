/*
 * Tests audio clips, both those that hold their samples and those that stream them from a source.
 * The first tests cover what a clip makes of the samples and rate it is given; the later ones read
 * through clip readers, with CountingSource standing in for a stream that can be told to fail. Bad
 * input is expected to give an empty clip or silence together with a logged warning, so the tests
 * capture the log next to the samples.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Samples beyond full scale are clamped, so 2.0 becomes 1.0, while NaN and infinity become 0.
// Length is samples over rate: 4 at a rate of 8 last 0.5 s. A rate of zero or less drops the
// samples and warns once; an empty list at a good rate gives no such warning.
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
        // Made anew for each case and before the clip, so it counts only this clip's warnings.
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
    // Each value is the sample times 32767, rounded: 0.5 gives 16383.5 and becomes 16384, -0.25
    // gives -8191.75 and becomes -8192, and 1e-6 is too small to leave 0. Full scale is the same
    // size both ways, so -1.0 is -32767 and not -32768.
    const std::vector<int16_t> want{32767, -32767, 16384, -8192, 0, 0};
    EXPECT_TRUE(std::ranges::equal(clip->Pcm(), want));
    EXPECT_EQ(clip->SampleCount(), 6);
    EXPECT_FLOAT_EQ(clip->SampleAt(0), 1.0f);
    EXPECT_FLOAT_EQ(clip->SampleAt(1), -1.0f);
}

// A source that counts up from where it was opened, and fails as it is told to.
class CountingSource final : public AudioSampleSource {
public:
    // NoReader makes OpenReader return null. FallsShort gives a reader that fills half of the
    // buffer it is handed, 3 samples of 6.
    enum class Fault { None, NoReader, FallsShort };
    CountingSource(size_t count, Fault fault) : _count(count), _fault(fault) {}
    size_t SampleCount() const override { return _count; }
    std::unique_ptr<AudioSampleReader> OpenReader(size_t first) const override {
        if (_fault == Fault::NoReader) return nullptr;
        return std::make_unique<Reader>(*this, first);
    }

private:
    struct Reader final : AudioSampleReader {
        Reader(const CountingSource& s, size_t first) : source(s), at(first) {}
        size_t Read(std::span<int16_t> out) override {
            // Falling short: only half of what is asked, once.
            const size_t n = source._fault == Fault::FallsShort ? out.size() / 2 : out.size();
            // The value is the position within the clip plus one, so no sample is 0 and silence
            // stands out. With 4 samples, position 3 gives 4 and position 4 starts again at 1. The
            // count must not be zero here, as the remainder would be undefined.
            for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(at++ % source._count + 1);
            return n;
        }
        // A reference without ownership: the source has to outlive its readers.
        const CountingSource& source;
        // Runs on past the end without being reset; the remainder in Read brings it back into the
        // clip.
        size_t at;
    };
    size_t _count;
    Fault _fault;
};

std::vector<int16_t> ReadSome(const AudioClip& clip, size_t first, size_t n) {
    // Filled with -1, which no case expects, so a sample the reader leaves untouched shows up. The
    // reader must report all n samples even when it delivers silence.
    std::vector<int16_t> out(n, -1);
    EXPECT_EQ(clip.OpenReader(first)->Read(out), n);
    return out;
}

TEST(AudioClip, ReadersGoRoundTheClipAndBadReadsAreSilent) {
    using Fault = CountingSource::Fault;
    struct Case {
        const char* what;
        std::shared_ptr<const AudioClip> clip;
        size_t first;
        std::vector<int16_t> read;  // 6 samples
        const char* warning;        // logged once; nullptr for none
    };
    // Fractions that turn into the 16-bit values 1 to 4, the same ones CountingSource gives for 4
    // samples, so resident and streamed clips can be held to the same numbers.
    const std::vector<float> ramp{1 / AudioClip::kFullScale, 2 / AudioClip::kFullScale,
                                  3 / AudioClip::kFullScale, 4 / AudioClip::kFullScale};
    LogCapture made;  // the empty clips below say so as they are made
    // Reading wraps at the end, but the starting position does not: in a clip of 4 samples,
    // starting at 3 goes on with 1, while starting at 4 is already outside and gives silence. When
    // a source falls short, the samples it gave are kept and the rest is silent.
    const Case cases[] = {
        {"resident, round the end",
         AudioClip::Create("c", 8, ramp),
         2,
         {3, 4, 1, 2, 3, 4},
         nullptr},
        {"streamed, round the end",
         AudioClip::Stream("c", 8, std::make_shared<CountingSource>(4, Fault::None)),
         3,
         {4, 1, 2, 3, 4, 1},
         nullptr},
        {"resident, past the end",
         AudioClip::Create("c", 8, ramp),
         4,
         {0, 0, 0, 0, 0, 0},
         "read from sample 4; it reads silence"},
        {"streamed, past the end",
         AudioClip::Stream("c", 8, std::make_shared<CountingSource>(4, Fault::None)),
         9,
         {0, 0, 0, 0, 0, 0},
         "read from sample 9; it reads silence"},
        {"no samples",
         AudioClip::Create("c", 8, {}),
         0,
         {0, 0, 0, 0, 0, 0},
         "of 0 samples was read"},
        {"a source that gives no reader",
         AudioClip::Stream("c", 8, std::make_shared<CountingSource>(4, Fault::NoReader)),
         1,
         {0, 0, 0, 0, 0, 0},
         "could not be read from sample 1"},
        {"a source that falls short",
         AudioClip::Stream("c", 8, std::make_shared<CountingSource>(4, Fault::FallsShort)),
         0,
         {1, 2, 3, 0, 0, 0},
         "stopped giving samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts after the clips were made, so only warnings from reading are counted.
        LogCapture log;
        EXPECT_EQ(ReadSome(*c.clip, c.first, 6), c.read);
        // One warning for the whole read, not one per silent sample.
        EXPECT_EQ(log.Count("clip \"c\"", LogLevel::Warning), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_EQ(log.Count(c.warning, LogLevel::Warning), 1);
        }
    }
}

TEST(AudioClip, AStreamedClipWithoutSamplesStaysEmpty) {
    struct Case {
        const char* what;
        int rate;
        std::shared_ptr<const AudioSampleSource> source;
        const char* warning;
    };
    const Case cases[] = {
        {"no source", 8000, nullptr, "has no sample source"},
        {"no samples", 8000, std::make_shared<CountingSource>(0, CountingSource::Fault::None),
         "has no samples"},
        {"no rate", 0, std::make_shared<CountingSource>(4, CountingSource::Fault::None),
         "has a sample rate that is not positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        auto clip = AudioClip::Stream("c", c.rate, c.source);
        EXPECT_TRUE(clip->Empty());
        // Without usable samples the clip does not count as streamed, even though it came from
        // Stream.
        EXPECT_FALSE(clip->IsStreamed());
        // Exactly zero, also for the rate of 0, where dividing the count by the rate would not
        // give a length.
        EXPECT_EQ(clip->Length(), 0.0f);
        EXPECT_TRUE(clip->Samples().empty());
        EXPECT_EQ(log.Count(c.warning, LogLevel::Warning), 1);
    }
    // A clip that is there: its length from the source's count, its samples read whole.
    auto clip =
        AudioClip::Stream("c", 8, std::make_shared<CountingSource>(4, CountingSource::Fault::None));
    EXPECT_TRUE(clip->IsStreamed());
    EXPECT_EQ(clip->SampleCount(), 4);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    // Position 2 of the source holds the value 3, scaled back to a fraction of full scale.
    EXPECT_FLOAT_EQ(clip->SampleAt(2), 3 / AudioClip::kFullScale);
    EXPECT_EQ(clip->Samples().size(), 4u);
}

}  // namespace
}  // namespace engine
