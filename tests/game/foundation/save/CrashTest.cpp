#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/ProgressData.h"
#include "tests/game/foundation/save/SaveTestSupport.h"

namespace {
std::vector<BlockData> Board(int index) {
    std::vector<BlockData> board;
    for (int i = 0; i < 100; ++i)
        board.emplace_back(engine::Vec3(0.25f * i, 0.0f, -0.5f * i), engine::QuatIdentity(), index,
                           false, false);
    return board;
}

ProgressData Progress(int score) {
    ProgressData p;
    p.Score = score;
    p.BlocksData = Board(score % 14);
    p.SentHighscores2 = {score, score + 1};
    return p;
}

// Kills a child that saves `b` and `a` alternately in a tight loop, at random moments after
// its first one or two saves finished (so a slow disk cannot leave every kill before the
// first write); after every kill the record must read back as one of the two, complete.
template <class T, class Key>
void KillWhileSaving(const T& a, const T& b, bool encrypt, Key key, int kills) {
    ASSERT_TRUE(SaveStorage::Save("record", a, encrypt));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 12'000);
    int seenA = 0, seenB = 0;
    std::uniform_int_distribution<int> finishedSaves(1, 2);
    for (int k = 0; k < kills; ++k) {
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::alarm(20);
            ::close(done[0]);
            for (bool flip = true;; flip = !flip) {
                SaveStorage::Save("record", flip ? b : a, encrypt);
                const char mark = 1;
                (void)!::write(done[1], &mark, 1);
            }
        }
        ::close(done[1]);
        for (int n = finishedSaves(random); n > 0; --n) {
            char mark = 0;
            ASSERT_EQ(::read(done[0], &mark, 1), 1) << "the saving child stopped";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(done[0]);
        ASSERT_TRUE(WIFSIGNALED(status));
        engine::LogCapture log;
        const std::optional<T> loaded = SaveStorage::TryLoad<T>("record", encrypt);
        ASSERT_TRUE(loaded) << "after kill " << k;
        const auto got = key(*loaded);
        ASSERT_TRUE(got == key(a) || got == key(b)) << "after kill " << k;
        (got == key(a) ? seenA : seenB)++;
        EXPECT_EQ(log.Count("", engine::LogLevel::Error), 0);
    }
    // Both values turned up, so the kills did land while the child was writing.
    EXPECT_GT(seenA, 0);
    EXPECT_GT(seenB, 0);
}
}  // namespace

using SaveCrashTest = savetest::SaveFolderTest;

TEST_F(SaveCrashTest, PlainBoardSurvivesKillsMidWrite) {
    KillWhileSaving(
        Board(1), Board(2), false,
        [](const std::vector<BlockData>& v) { return *save::ToJsonText(v); }, 50);
}

TEST_F(SaveCrashTest, EncryptedRecordSurvivesKillsMidWrite) {
    KillWhileSaving(
        Progress(1000), Progress(2001), true,
        [](const ProgressData& v) { return *save::ToJsonText(v); }, 50);
}
