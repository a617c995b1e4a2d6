#include <algorithm>

#include "TweenTestKit.h"

using namespace engine;
using tweentest::Box;

namespace {

class Sequences : public tweentest::TweenTest {
protected:
    // Linear 0 -> end tween on `box`.
    Tween Lin(Box<float>& box, float end, float duration) {
        return tweens.To(box.Get(), box.Set(), end, duration).SetEase(Ease::Linear);
    }
};

TEST_F(Sequences, AppendJoinInsertAndIntervalsPlaceTweensOnTheTimeline) {
    Box<float> a, b, c, d;
    Sequence seq = tweens.CreateSequence();
    seq.Append(Lin(a, 1, 1.0f))          // 0 .. 1
        .Join(Lin(b, 1, 0.5f))           // 0 .. 0.5
        .AppendInterval(0.5f)            // 1 .. 1.5
        .Append(Lin(c, 1, 1.0f))         // 1.5 .. 2.5
        .Insert(0.25f, Lin(d, 1, 0.5f))  // 0.25 .. 0.75
        .PrependInterval(0.5f);          // everything 0.5 later
    EXPECT_EQ(seq.Duration(), 3.0f);

    struct Probe {
        float at;
        float a, b, c, d;
    };
    // time, then the four values
    const Probe probes[] = {
        {0.25f, 0, 0, 0, 0}, {0.75f, 0.25f, 0.5f, 0, 0}, {1.0f, 0.5f, 1, 0, 0.5f},
        {1.75f, 1, 1, 0, 1}, {2.5f, 1, 1, 0.5f, 1},      {3.0f, 1, 1, 1, 1},
    };
    float now = 0;
    for (const Probe& p : probes) {
        Step(p.at - now);
        now = p.at;
        EXPECT_EQ(a.v, p.a) << "at " << p.at;
        EXPECT_EQ(b.v, p.b) << "at " << p.at;
        EXPECT_EQ(c.v, p.c) << "at " << p.at;
        EXPECT_EQ(d.v, p.d) << "at " << p.at;
    }
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(Sequences, CallbacksAndChildrenRunInTimeOrderEvenInOneLongFrame) {
    Box<float> a, b;
    Sequence seq = tweens.CreateSequence();
    seq.AppendCallback(Note("start"))
        .Append(Lin(a, 1, 1.0f).OnComplete(Note("a done")))
        .AppendCallback(Note("after a"))
        .Append(Lin(b, 1, 1.0f).OnStart(Note("b start")))
        .InsertCallback(0.5f, Note("half"))
        .OnComplete(Note("sequence done"));
    Step(5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "half", "a done", "after a", "b start",
                                             "sequence done"}));
    EXPECT_EQ(b.v, 1.0f);
}

TEST_F(Sequences, CallbackTimes) {
    Sequence seq = tweens.CreateSequence();
    seq.AppendInterval(1.0f).AppendCallback(Note("1s")).InsertCallback(0.5f, Note("0.5s"));
    Step(0.25f, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"0.5s"}));
    Step(0.25f);
    EXPECT_EQ(log.size(), 1u);
    Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"0.5s", "1s"}));
}

TEST_F(Sequences, LaterChildrenCaptureTheirStartWhenReached) {
    // Grow from nothing, then pulse to 1.1 and back.
    Box<float> scale{.v = 0};
    Sequence grow = tweens.CreateSequence();
    grow.Append(Lin(scale, 1.0f, 0.4f))
        .Append(Lin(scale, 1.1f, 0.4f).SetLoops(2, LoopType::Yoyo))
        .SetAutoKill(false)
        .Pause();
    Step(1.0f);
    EXPECT_EQ(scale.v, 0.0f);  // paused
    grow.Restart();
    Step(0.2f);
    EXPECT_FLOAT_EQ(scale.v, 0.5f);
    Step(0.4f);
    EXPECT_FLOAT_EQ(scale.v, 1.05f);
    Step(0.4f);
    EXPECT_FLOAT_EQ(scale.v, 1.05f);
    Step(0.2f);
    EXPECT_EQ(scale.v, 1.0f);
    EXPECT_TRUE(grow.IsComplete());

    // Replayed from a fresh zero: the captured starts hold.
    scale.v = 0.7f;
    grow.Restart();
    EXPECT_EQ(scale.v, 0.0f);
    Step(0.6f);
    EXPECT_FLOAT_EQ(scale.v, 1.05f);
}

TEST_F(Sequences, StretchesOfYoyoLoopsWithAFromValue) {
    // Four blinking stretches: 4 x 0.5 s, 8 x 0.25 s, 16 x 0.125 s, 9 x 0.1 s.
    Box<float> alpha{.v = 0.6f};
    Sequence blink = tweens.CreateSequence();
    const std::pair<int, float> stretches[] = {{4, 0.5f}, {8, 0.25f}, {16, 0.125f}, {9, 0.1f}};
    for (auto [passes, seconds] : stretches) {
        blink.Append(Lin(alpha, 1.0f, seconds).From(0.0f).SetLoops(passes, LoopType::Yoyo));
    }
    EXPECT_EQ(alpha.v, 0.0f);  // the start alpha shows at once
    EXPECT_NEAR(blink.Duration(), 6.9f, 1e-5f);
    Step(0.25f);
    EXPECT_EQ(alpha.v, 0.5f);
    Step(1.75f);
    EXPECT_EQ(alpha.v, 0.0f);  // 2 s: end of the first stretch
    Step(0.125f);
    EXPECT_EQ(alpha.v, 0.5f);
    Step(5.0f);
    EXPECT_EQ(alpha.v, 1.0f);  // ends at full alpha
    EXPECT_FALSE(blink.IsActive());
}

struct SeqLoopCase {
    LoopType type;
    float at;
    float a, b;  // values of the two children
};

// loop type, time, values; the sequence is a (0 -> 1 in 1 s) then b (0 -> 1 in 1 s), 2 loops
const SeqLoopCase kSeqLoopCases[] = {
    {LoopType::Restart, 1.5f, 1.0f, 0.5f}, {LoopType::Restart, 2.5f, 0.5f, 0.0f},
    {LoopType::Restart, 4.0f, 1.0f, 1.0f}, {LoopType::Yoyo, 2.5f, 1.0f, 0.5f},
    {LoopType::Yoyo, 3.5f, 0.5f, 0.0f},    {LoopType::Yoyo, 4.0f, 0.0f, 0.0f},
};

class SequenceLoops : public Sequences, public ::testing::WithParamInterface<SeqLoopCase> {};

TEST_P(SequenceLoops, ValuesAtTime) {
    const SeqLoopCase& c = GetParam();
    Box<float> a, b;
    int steps = 0;
    Sequence seq = tweens.CreateSequence();
    seq.Append(Lin(a, 1, 1.0f)).Append(Lin(b, 1, 1.0f)).SetLoops(2, c.type).OnStepComplete([&] {
        ++steps;
    });
    Step(0.25f, static_cast<int>(c.at / 0.25f));
    EXPECT_EQ(a.v, c.a);
    EXPECT_EQ(b.v, c.b);
    EXPECT_EQ(steps, c.at >= 4.0f ? 2 : (c.at >= 2.0f ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Types, SequenceLoops, ::testing::ValuesIn(kSeqLoopCases));

TEST_F(Sequences, CallbacksFireOncePerForwardPass) {
    Sequence seq = tweens.CreateSequence();
    seq.AppendInterval(0.5f).AppendCallback(Note("mid")).AppendInterval(0.5f);
    seq.SetLoops(4, LoopType::Yoyo);
    Step(0.25f, 16);
    EXPECT_EQ(log.size(), 2u);  // passes 0 and 2 run forward
    Sequence again = tweens.CreateSequence();
    again.AppendInterval(0.5f).AppendCallback(Note("restart")).SetLoops(3);
    Step(0.25f, 6);
    EXPECT_EQ(std::count(log.begin(), log.end(), "restart"), 3);
}

TEST_F(Sequences, NestedSequenceAndSequenceEase) {
    Box<float> a, b;
    Sequence inner = tweens.CreateSequence();
    inner.Append(Lin(a, 1, 1.0f));
    Sequence outer = tweens.CreateSequence();
    outer.Append(inner).Append(Lin(b, 1, 1.0f)).SetEase(Ease::InQuad);
    Step(1.0f);  // timeline time 0.25 * 2 s
    EXPECT_EQ(a.v, 0.5f);
    EXPECT_EQ(b.v, 0.0f);
    Step(1.0f);
    EXPECT_EQ(b.v, 1.0f);
    EXPECT_FALSE(inner.IsActive());  // owned and freed with the outer sequence
}

struct NestedCase {
    int innerLoops;
    float at;    // seconds on the outer sequence, which plays its inner one there and back
    float a, b;  // values of the inner sequence's two tweens
};

// inner loops (Restart), outer time, values; inner = a (1 s) then b (1 s)
const NestedCase kNestedCases[] = {
    {1, 1.5f, 1.0f, 0.5f}, {1, 2.5f, 1.0f, 0.5f}, {1, 3.5f, 0.5f, 0.0f}, {1, 4.0f, 0.0f, 0.0f},
    {2, 3.5f, 1.0f, 0.5f}, {2, 5.0f, 1.0f, 0.0f}, {2, 6.5f, 1.0f, 0.5f}, {2, 7.5f, 0.5f, 0.0f},
};

class NestedPlayback : public Sequences, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedPlayback, InnerSequencePlaysBackwardsInsideAYoyo) {
    const NestedCase& c = GetParam();
    Box<float> a, b;
    Sequence inner = tweens.CreateSequence();
    inner.Append(Lin(a, 1, 1.0f)).Append(Lin(b, 1, 1.0f)).SetLoops(c.innerLoops);
    Sequence outer = tweens.CreateSequence();
    outer.Append(inner).SetLoops(2, LoopType::Yoyo);
    Step(0.25f, static_cast<int>(c.at / 0.25f));
    EXPECT_EQ(a.v, c.a);
    EXPECT_EQ(b.v, c.b);
}

INSTANTIATE_TEST_SUITE_P(Loops, NestedPlayback, ::testing::ValuesIn(kNestedCases));

TEST_F(Sequences, PrependGoesFirst) {
    Box<float> a, b;
    Sequence seq = tweens.CreateSequence();
    seq.Append(Lin(a, 1, 1.0f)).Prepend(Lin(b, 1, 0.5f));
    Step(0.25f);
    EXPECT_EQ(b.v, 0.5f);
    EXPECT_EQ(a.writes, 0);
    Step(0.75f);
    EXPECT_EQ(b.v, 1.0f);
    EXPECT_EQ(a.v, 0.5f);
}

TEST_F(Sequences, RefusesChangesThatBreakOwnership) {
    LogCapture capture;
    Box<float> a, b;
    Tween started = Lin(a, 1, 1.0f);
    Sequence other = tweens.CreateSequence();
    other.AppendInterval(2.0f);
    Step(0.25f);  // `started` and `other` have begun
    Sequence fresh = tweens.CreateSequence();
    fresh.Append(started);  // already running by itself
    Tween child = Lin(b, 1, 1.0f);
    fresh.Append(child);
    other.AppendInterval(1.0f);  // locked once it ran
    fresh.Append(fresh);         // itself
    Sequence holder = tweens.CreateSequence();
    holder.Append(child);  // already owned by `fresh`
    child.SetLoops(3);     // timing inside a sequence is fixed
    child.Pause();         // control goes through the sequence
    Step(0.25f);
    EXPECT_EQ(a.v, 0.5f);
    EXPECT_EQ(b.v, 0.25f);
    EXPECT_EQ(capture.Count("tween", LogLevel::Warning), 6);
}

}  // namespace
