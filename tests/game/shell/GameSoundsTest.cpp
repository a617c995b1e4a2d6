#include "game/shell/sounds/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "tests/support/Signal.h"

using namespace engine;

namespace {

using testsupport::Peak;
using testsupport::Rms;

struct BankCase {
    std::string_view name;
    float minSeconds, maxSeconds;
};
// Every sound the games ship with, and how long it may be.
const BankCase kBank[] = {
    {sounds::kBlockLaunch, 0.2f, 0.5f},       {sounds::kBlockLand, 0.1f, 0.3f},
    {sounds::kMergePop, 0.08f, 0.25f},        {sounds::kExplosion, 0.4f, 1.0f},
    {sounds::kDynamiteExplosion, 0.8f, 1.6f}, {sounds::kButtonClick, 0.01f, 0.05f},
    {sounds::kAlarmBeep, 0.3f, 0.6f},         {sounds::kComboChime, 0.3f, 0.7f},
    {sounds::kBallHit, 0.02f, 0.06f},         {sounds::kBallLaunch, 0.08f, 0.2f},
    {sounds::kBombBlast, 0.3f, 0.8f},         {sounds::kPickUpBall, 0.2f, 0.4f},
    {sounds::kGameOver, 1.0f, 2.0f},          {sounds::kNewBest, 0.8f, 1.5f},
    {sounds::kMusicLoop, 15.0f, 20.0f},       {sounds::kMusicMerge, 18.0f, 24.0f},
    {sounds::kMusicBricks, 13.0f, 17.0f},
};

class DefaultBank : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bank = new SoundBank(sounds::BuildGameSoundBank()); }
    static void TearDownTestSuite() {
        delete bank;
        bank = nullptr;
    }
    static SoundBank* bank;
};
SoundBank* DefaultBank::bank = nullptr;

TEST_F(DefaultBank, EverySoundIsThereAudibleAndInRange) {
    EXPECT_EQ(bank->Size(), static_cast<int>(std::size(kBank)));
    for (const BankCase& c : kBank) {
        SCOPED_TRACE(c.name);
        AudioClipPtr clip = bank->Get(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->SampleRate(), 44100);
        EXPECT_GE(clip->Length(), c.minSeconds);
        EXPECT_LE(clip->Length(), c.maxSeconds);
        const float peak = Peak(clip->Samples());
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f);
        EXPECT_GT(Rms(clip->Samples()), 0.02f);
    }
}

TEST_F(DefaultBank, RenderingIsDeterministic) {
    // Built again, and each sound also alone: no state leaks from one sound to the next.
    SoundBank again = sounds::BuildGameSoundBank();
    for (const SoundDef& def : sounds::GameSoundDefs()) {
        SCOPED_TRACE(def.name);
        AudioClipPtr first = bank->Get(def.name);
        AudioClipPtr second = again.Get(def.name);
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(first->Samples() == second->Samples());
        const AudioClipPtr alone =
            AudioClip::Create(def.name, def.sampleRate, SoundSynth::RenderSamples(def));
        EXPECT_TRUE(first->Samples() == alone->Samples());
    }
}

struct LoopCase {
    std::string_view name;
    float bpm;
};
// The music: menu, merge game, bricks game.
const LoopCase kLoops[] = {
    {sounds::kMusicLoop, 112}, {sounds::kMusicMerge, 90}, {sounds::kMusicBricks, 128}};

TEST_F(DefaultBank, EachLoopIsEightBarsAndLoopsWithoutAClick) {
    for (const LoopCase& c : kLoops) {
        SCOPED_TRACE(c.name);
        AudioClipPtr music = bank->Get(c.name);
        ASSERT_NE(music, nullptr);
        EXPECT_NEAR(music->Length(), 8 * 4 * 60.0f / c.bpm, 1e-3f);
        auto s = music->Samples();
        // The step across the seam is no bigger than steps inside the music.
        float largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
        EXPECT_LT(std::abs(s.front() - s.back()), 0.1f);
    }
}

// The music is made as it plays and the effects are kept whole; a loop read from any
// point, round its seam, gives exactly the samples it renders to.
TEST_F(DefaultBank, TheLoopsStreamWhatTheyRender) {
    for (const SoundDef& def : sounds::GameSoundDefs()) {
        SCOPED_TRACE(def.name);
        const bool music =
            std::ranges::any_of(kLoops, [&](const LoopCase& c) { return c.name == def.name; });
        AudioClipPtr clip = bank->Get(def.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->IsStreamed(), music);
        if (!music) continue;
        const AudioClipPtr whole = SoundSynth::Render(def);
        const std::span<const int16_t> rendered = whole->Pcm();
        const size_t count = rendered.size();
        // From mid-clip, and from a frame's worth before the seam, a frame's worth at a time.
        for (const size_t first : {count / 2 + 1, count - 735}) {
            SCOPED_TRACE(first);
            auto reader = clip->OpenReader(first);
            std::vector<int16_t> read(count + 2000);
            for (size_t done = 0; done < read.size(); done += 735)
                reader->Read(
                    std::span(read).subspan(done, std::min<size_t>(735, read.size() - done)));
            size_t mismatches = 0;
            for (size_t i = 0; i < read.size(); ++i)
                if (read[i] != rendered[(first + i) % count]) ++mismatches;
            EXPECT_EQ(mismatches, 0u);
        }
    }
}

// Music sits under the effects: no louder than the menu loop was made (peak 0.7), and the
// three loops within a few decibels of each other, so a scene change does not jump.
TEST_F(DefaultBank, LoopsAreModestAndEvenInLevel) {
    std::vector<float> levels;
    for (const LoopCase& c : kLoops) {
        SCOPED_TRACE(c.name);
        AudioClipPtr music = bank->Get(c.name);
        ASSERT_NE(music, nullptr);
        EXPECT_LE(Peak(music->Samples()), 0.7f + 1e-4f);
        levels.push_back(Rms(music->Samples()));
    }
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(20 * std::log10(*loudest / *quietest), 4.0f);  // dB
}

// The loops are different music, not one loop renamed: little alike sample by sample.
TEST_F(DefaultBank, LoopsAreDifferentMusic) {
    for (size_t a = 0; a < std::size(kLoops); ++a)
        for (size_t b = a + 1; b < std::size(kLoops); ++b) {
            SCOPED_TRACE(testing::Message() << kLoops[a].name << " / " << kLoops[b].name);
            auto x = bank->Get(kLoops[a].name)->Samples();
            auto y = bank->Get(kLoops[b].name)->Samples();
            const size_t n = std::min(x.size(), y.size());
            double xy = 0, xx = 0, yy = 0;
            for (size_t i = 0; i < n; ++i) {
                xy += static_cast<double>(x[i]) * y[i];
                xx += static_cast<double>(x[i]) * x[i];
                yy += static_cast<double>(y[i]) * y[i];
            }
            EXPECT_LT(std::abs(xy) / std::sqrt(xx * yy), 0.2);
        }
}

TEST(SoundBank, MissingSoundsAreLoggedAndNull) {
    SoundBank bank;
    bank.Add(AudioClip::Create("a", 8000, {0.1f}));
    bank.Add(nullptr);
    LogCapture log;
    EXPECT_EQ(bank.Get("b"), nullptr);
    EXPECT_EQ(log.Count("no sound named \"b\"", LogLevel::Warning), 1);
    EXPECT_TRUE(bank.Has("a"));
    EXPECT_EQ(bank.Names(), std::vector<std::string>{"a"});
}

}  // namespace
