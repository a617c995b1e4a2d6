#include "game/shell/sounds/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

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
    {sounds::kMusicLoop, 15.0f, 20.0f},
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
        EXPECT_TRUE(std::ranges::equal(first->Samples(), second->Samples()));
        EXPECT_TRUE(std::ranges::equal(first->Samples(), SoundSynth::RenderSamples(def)));
    }
}

TEST_F(DefaultBank, MusicIsEightBarsAndLoopsWithoutAClick) {
    AudioClipPtr music = bank->Get(sounds::kMusicLoop);
    ASSERT_NE(music, nullptr);
    EXPECT_NEAR(music->Length(), 8 * 4 * 60.0f / 112.0f, 1e-3f);
    auto s = music->Samples();
    // The step across the seam is no bigger than steps inside the music.
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
    EXPECT_LT(std::abs(s.front() - s.back()), 0.1f);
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
