/*
 * Checks that a sound synthesised while it is read gives sample for sample what rendering it whole
 * gives. Each definition in the case table goes through both Render and Stream; the stream is then
 * read from several starts and in several piece sizes and compared with the rendered samples
 * turned to the same start. Edge tests cover a sound without samples and the flag that selects
 * streaming. The last test plays both kinds of clip through the null device and compares the
 * mixes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kRate = 8000;
const Envelope kFlat{0, 0, 1, 0};
// The release sounds after the layer's duration: a layer starting at 0.4 s and held 0.2 s ends at
// 0.7 s, so in a 0.5 s loop its last 0.2 s (1600 samples) fall at the start.
const Envelope kSoft{0.01f, 0.05f, 0.6f, 0.1f};

// `count` samples read from `first` in pieces of `piece`.
std::vector<int16_t> ReadFrom(const AudioClip& clip, size_t first, size_t count, size_t piece) {
    // Starts as zeros, so samples the reader fails to write stay 0 and also show in the
    // comparison.
    std::vector<int16_t> out(count);
    auto reader = clip.OpenReader(first);
    for (size_t done = 0; done < count; done += piece) {
        // The last piece may be shorter: 8003 samples in pieces of 37 end with one of 11. The
        // reader must fill each piece completely, even where it crosses the clip's end.
        const size_t n = std::min(piece, count - done);
        EXPECT_EQ(reader->Read(std::span(out).subspan(done, n)), n);
    }
    return out;
}

// The rendered samples from `first` on, going round the loop as a reader does.
std::vector<int16_t> Rotated(std::span<const int16_t> pcm, size_t first, size_t count) {
    std::vector<int16_t> out(count);
    // The modulo needs a clip with samples; each case in the table has some, the silent one 0.25 s
    // of zeros. It also wraps sounds that do not loop, so a reader has to go round whatever the
    // definition's loop flag says.
    for (size_t i = 0; i < count; ++i) out[i] = pcm[(first + i) % pcm.size()];
    return out;
}

struct StreamCase {
    const char* what;
    SoundDef def;
};

// A length of 0 leaves the end to the layers, and a peak of 0 leaves the level unscaled, which the
// clamping case needs: its two layers of gain 0.8 add up to more than full scale.
SoundDef Def(std::vector<SynthLayer> layers, float length = 0, bool loop = false,
             float peak = 0.9f) {
    return {.name = "s",
            .sampleRate = kRate,
            .layers = std::move(layers),
            .length = length,
            .loop = loop,
            .peak = peak};
}

// Each definition is streamed and rendered; every reading of the stream must give the
// rendered samples exactly.
const StreamCase kStreamCases[] = {
    {"a tail wrapping over the loop seam",
     Def({{.start = 0.4f, .duration = 0.2f, .frequency = 250, .envelope = kSoft},
          {.wave = Waveform::Square, .start = 0.1f, .duration = 0.1f, .frequency = 500}},
         0.5f, true)},
    {"a layer longer than the loop, wrapping over itself",
     Def({{.wave = Waveform::Saw,
           .start = 0.3f,
           .duration = 1.1f,
           .frequency = 310,
           .envelope = kSoft},
          {.start = 0.05f, .duration = 0.1f, .frequency = 700}},
         0.5f, true)},
    {"a layer starting past the loop's length",
     Def({{.wave = Waveform::Triangle, .start = 0.7f, .duration = 0.2f, .frequency = 330}}, 0.5f,
         true)},
    {"glides up and down",
     Def({{.duration = 0.4f, .frequency = 200, .endFrequency = 900, .envelope = kSoft},
          {.wave = Waveform::Square,
           .start = 0.1f,
           .duration = 0.3f,
           .frequency = 1200,
           .endFrequency = 150,
           .gain = 0.5f}})},
    {"noise bursts with a sweeping filter, overlapping", Def({{.wave = Waveform::Noise,
                                                               .duration = 0.2f,
                                                               .frequency = 6000,
                                                               .endFrequency = 300,
                                                               .envelope = kSoft,
                                                               .seed = 11},
                                                              {.wave = Waveform::Noise,
                                                               .start = 0.15f,
                                                               .duration = 0.1f,
                                                               .frequency = 2000,
                                                               .gain = 0.7f,
                                                               .seed = 12}},
                                                             0.3f, true)},
    {"no loop: the tail past the length is cut",
     Def({{.start = 0.4f, .duration = 0.3f, .frequency = 250, .envelope = kSoft}}, 0.5f)},
    {"unscaled and louder than full scale, clamped",
     Def({{.duration = 0.2f, .frequency = 300, .gain = 0.8f, .envelope = kFlat},
          {.wave = Waveform::Square,
           .duration = 0.2f,
           .frequency = 150,
           .gain = 0.8f,
           .envelope = kFlat}},
         0, false, 0)},
    {"every layer skipped, the loop silent",
     Def({{.duration = 0, .frequency = 300}, {.duration = 0.1f, .frequency = -1}}, 0.25f, true)},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// StreamCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.what;
}

class SynthStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SynthStream, ReadsExactlyWhatRenderMakes) {
    const SoundDef& def = GetParam().def;
    LogCapture quiet;  // skipped layers are logged
    const AudioClipPtr rendered = SoundSynth::Render(def);
    const AudioClipPtr streamed = SoundSynth::Stream(def);
    // If Stream fell back to a whole clip, the comparisons below would pass without testing a
    // stream, so the test stops here.
    ASSERT_TRUE(streamed->IsStreamed());
    ASSERT_FALSE(rendered->IsStreamed());
    ASSERT_EQ(streamed->SampleCount(), rendered->SampleCount());
    EXPECT_EQ(streamed->Length(), rendered->Length());
    // A stream keeps no samples in memory, so the expected ones come from the rendered clip.
    EXPECT_TRUE(streamed->Pcm().empty());
    const std::span<const int16_t> pcm = rendered->Pcm();
    const size_t count = pcm.size();

    struct Reading {
        size_t first, count, piece;
    };
    // From the start, from mid-clip and from just before the seam; in one piece or in
    // pieces that do not divide the clip; over two passes, so the seam is read across.
    const Reading readings[] = {{0, count, count},
                                {0, 2 * count + 3, 37},
                                {count / 3, count, 1000},
                                {count - 5, count, 7},
                                {count - 1, 3 * count, count}};
    // With 4000 samples, the fourth reading starts at 3995: its first piece of 7 takes the last 5
    // samples and then the first 2. The fifth starts on the last sample, so each of its three
    // clip-long pieces crosses the seam.
    for (const Reading& r : readings) {
        SCOPED_TRACE(testing::Message() << "from " << r.first << " in pieces of " << r.piece);
        // Comparing inside EXPECT_TRUE keeps the sample vectors out of the failure message; the
        // trace above names the reading instead.
        EXPECT_TRUE(ReadFrom(*streamed, r.first, r.count, r.piece) ==
                    Rotated(pcm, r.first, r.count));
    }
    // These two calls must give the samples of a stream as well, although its Pcm() is empty.
    EXPECT_EQ(streamed->Samples(), rendered->Samples());
    EXPECT_EQ(streamed->SampleAt(count / 2), rendered->SampleAt(count / 2));
}

// Named by index because googletest allows no spaces or punctuation in parameter names, and the
// descriptions have both.
INSTANTIATE_TEST_SUITE_P(Cases, SynthStream, ::testing::ValuesIn(kStreamCases),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(SynthStreamEdges, ASoundOfNoSamplesStreamsAnEmptyClip) {
    LogCapture log;
    // The only layer is skipped and no length is set, so nothing is left to play. The silent case
    // in the table differs in having a length, which makes it a real stream of zeros.
    const SoundDef allSkipped = Def({{.duration = -1, .frequency = 300}});
    const AudioClipPtr clip = SoundSynth::Stream(allSkipped);
    EXPECT_TRUE(clip->Empty());
    EXPECT_FALSE(clip->IsStreamed());
    EXPECT_TRUE(SoundSynth::Render(allSkipped)->Empty());
    // Exactly one: the warning about the skipped layer has other text, and the Render call must
    // not repeat this one.
    EXPECT_EQ(log.Count("streamed clip \"s\" has no samples", LogLevel::Warning), 1);
    EXPECT_TRUE(clip->Samples().empty());
}

TEST(SynthStreamEdges, MakeStreamsOnlyWhatAsksForIt) {
    SoundDef def = Def({{.duration = 0.1f, .frequency = 300}});
    EXPECT_FALSE(SoundSynth::Make(def)->IsStreamed());
    // The same definition is used again, so the flag alone decides which kind Make returns.
    def.stream = true;
    EXPECT_TRUE(SoundSynth::Make(def)->IsStreamed());
}

// The null device hears a streamed clip as it hears the same clip kept whole: from where
// each voice is, at its pitch, round the loop or to the end.
TEST(NullDeviceStream, MixesAStreamedClipAsTheResidentOne) {
    const SoundDef def =
        Def({{.wave = Waveform::Saw,
              .start = 0.3f,
              .duration = 0.4f,
              .frequency = 310,
              .envelope = kSoft},
             {.wave = Waveform::Noise, .duration = 0.1f, .frequency = 3000, .seed = 5}},
            0.5f, true);
    // Example: at pitch 1.5, 0.45 s of updates move the voice 0.675 s, which is 0.175 s into the
    // second pass of the 0.5 s loop. At pitch 1 without looping, 0.4 s of updates leave 0.1 s to
    // hear, so the voice ends inside the 0.3 s mix.
    struct Case {
        float pitch;
        bool loop;
        float played;   // s of updates before the mix
        float seconds;  // of mix
        int rate;       // of mix
    };
    // pitch, loop, played, mix length, mix rate
    const Case cases[] = {{1.0f, true, 0.0f, 1.2f, kRate},  {1.5f, true, 0.45f, 0.5f, 44100},
                          {0.5f, true, 0.3f, 0.4f, 11025},  {1.0f, false, 0.4f, 0.3f, kRate},
                          {2.0f, false, 0.0f, 0.5f, 22050}, {0.0f, true, 0.2f, 0.1f, kRate}};
    const AudioClipPtr whole = SoundSynth::Render(def);
    const AudioClipPtr streamed = SoundSynth::Stream(def);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " after "
                                        << c.played << " s at " << c.rate);
        // A new device for each clip, so both mixes start from the same state. The second voice
        // always loops at pitch 1, so there is something to hear after the first has ended or
        // while its pitch is 0.
        auto mix = [&](const AudioClipPtr& clip) {
            NullAudioDevice device;
            device.Start({.clip = clip, .gain = 0.5f, .pitch = c.pitch, .loop = c.loop});
            device.Start({.clip = clip, .gain = 0.25f, .pitch = 1, .loop = true});
            device.Update(c.played);
            return device.Mix(c.seconds, c.rate);
        };
        const std::vector<float> heard = mix(whole);
        // Two silent mixes would be equal too, so the reference must contain sound.
        EXPECT_GT(std::ranges::count_if(heard, [](float s) { return s != 0.0f; }), 0);
        EXPECT_TRUE(mix(streamed) == heard);
    }
}

}  // namespace
}  // namespace engine
