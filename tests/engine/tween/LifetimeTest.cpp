/*
 * Checks when a tween stops existing and what may still run at that moment: owners that expire,
 * kills by handle or by target, restarts and kills from inside callbacks, exceptions, and a
 * manager destroyed before its handles. A test starts tweens on Box values, moves time with Step,
 * then compares the values, the write counts or the log that Note callbacks fill. Tweens update in
 * the order they were created, and several tests depend on that order.
 */
#include <memory>
#include <stdexcept>

#include "TweenTestKit.h"

using namespace engine;
using tweentest::Box;

namespace {

class Lifetime : public tweentest::TweenTest {};

// One state the linked tween can be in when its owner dies. Rows after the first change a single
// setting, so a failure names the state that broke.
struct LinkCase {
    const char* name;
    float delay;      // seconds
    bool inSequence;  // the linked tween is a child of a sequence
    bool autoKillOff;
};

// name, delay, inside a sequence, auto-kill off
const LinkCase kLinkCases[] = {
    {"running", 0.0f, false, false},
    {"in its delay", 1.0f, false, false},
    {"kept after completion", 0.0f, false, true},
    {"inside a sequence", 0.0f, true, false},
};

class Links : public tweentest::TweenTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Links, ExpiredTokenKillsWithoutRunningSettersOrCallbacks) {
    const LinkCase& c = GetParam();
    auto owner = std::make_shared<int>(1);
    Box<float> box;
    Tween t = tweens.To(box.Get(), box.Set(), 1.0f, 1.0f)
                  .SetDelay(c.delay)
                  .SetAutoKill(!c.autoKillOff)
                  .SetLink(owner)
                  .OnUpdate(Note("update"))
                  .OnComplete(Note("complete"))
                  .OnKill(Note("kill"));
    Sequence seq;
    if (c.inSequence) {
        seq = tweens.CreateSequence();
        seq.Append(t).AppendInterval(10.0f).OnComplete(Note("sequence complete"));
    }
    // One full second completes the tween. Only with auto-kill off is it still there afterwards,
    // finished but waiting for its owner to expire.
    if (c.autoKillOff) Step(1.0f);
    Step(0.25f);
    const int writes = box.writes;
    // Drops the update and complete notes logged so far, so that the rest must produce the kill
    // note and nothing else.
    log.clear();
    owner.reset();
    t.Complete();  // asked after the owner died: killed instead
    t.Restart();
    // Five seconds would let the delay and the whole tween play if Complete or Restart had revived
    // it. The sequence lasts 11 s and is only at 5.25 s, so its own note cannot be in the log yet.
    Step(0.25f, 20);
    EXPECT_EQ(box.writes, writes) << c.name;
    EXPECT_EQ(log, (std::vector<std::string>{"kill"}))
        << c.name << ": " << (log.empty() ? "" : log.back());
    EXPECT_FALSE(t.IsActive());
    if (c.inSequence) {
        // The sequence goes on without its dead child.
        Step(10.0f);
        // The sequence is now at 15.25 s, past its 11 s, so its note follows the kill note.
        EXPECT_EQ(log.back(), "sequence complete");
    }
}

INSTANTIATE_TEST_SUITE_P(States, Links, ::testing::ValuesIn(kLinkCases));

TEST_F(Lifetime, ALinkMadeFromADeadTokenNeverRuns) {
    Box<float> box;
    std::weak_ptr<const void> gone;
    {
        auto owner = std::make_shared<int>(1);
        // The inner block destroys the sole owner, so the token has expired before the first
        // SetLink.
        gone = owner;
    }
    bool fired = false;
    tweens.DelayedCall(0.0f, [&] { fired = true; }).SetLink(gone);
    // On a live tween From writes its value at once. With the dead link already set it must not,
    // hence the zero writes expected below.
    tweens.To(box.Get(), box.Set(), 1.0f, 1.0f).SetLink(gone).From(0.5f);  // From after the link
    Step(0.5f);
    EXPECT_FALSE(fired);
    EXPECT_EQ(box.writes, 0);
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(Lifetime, ActiveStateLinks) {
    auto owner = std::make_shared<int>(1);
    bool active = true;
    auto isActive = [&] { return active; };
    Box<float> paused, restarted, killed;
    // The endless yoyo never finishes by itself, so a tween that ends here was ended by its link.
    // The owner lives through the whole test; just the predicate changes.
    auto make = [&](Box<float>& box, LinkBehaviour behaviour) {
        return tweens.To(box.Get(), box.Set(), 1.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo)
            .SetUpdate(true)
            .SetLink(owner, isActive, behaviour);
    };
    Tween p = make(paused, LinkBehaviour::PauseWhileInactive);
    Tween r = make(restarted, LinkBehaviour::RestartWhenActive);
    Tween k = make(killed, LinkBehaviour::KillWhenInactive);
    Step(0.5f);
    active = false;
    // One second passes while inactive. A tween that kept running would be at 1.75 s after the
    // next step, on its way back at 0.25; the expected 0.75 shows that this time was not counted.
    Step(0.25f, 4);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(paused.v, 0.5f);
    EXPECT_EQ(restarted.v, 0.5f);
    EXPECT_FALSE(k.IsActive());
    active = true;
    Step(0.25f);  // the restart shows the start in this frame
    EXPECT_EQ(paused.v, 0.75f);
    EXPECT_EQ(restarted.v, 0.0f);
    Step(0.25f);
    EXPECT_EQ(restarted.v, 0.25f);
    EXPECT_TRUE(p.IsPlaying());
}

TEST_F(Lifetime, KillAllByTargetReachesIntoSequences) {
    int pooled = 0, other = 0;
    Box<float> a, b, c, d;
    tweens.To(a.Get(), a.Set(), 1.0f, 1.0f).SetTarget(&pooled);
    tweens.To(b.Get(), b.Set(), 1.0f, 1.0f).SetTarget(&other);
    Sequence seq = tweens.CreateSequence();
    seq.Append(tweens.To(c.Get(), c.Set(), 1.0f, 1.0f).SetTarget(&pooled))
        .Join(tweens.To(d.Get(), d.Set(), 1.0f, 1.0f));
    tweens.DelayedCall(1.0f, Note("untargeted timer"));
    Step(0.25f);
    EXPECT_TRUE(tweens.IsTweening(&pooled));
    // Counts `a` at the top level and `c` inside the sequence. `b` has another target; `d` and the
    // timer have none.
    EXPECT_EQ(tweens.KillAll(&pooled), 2);
    EXPECT_FALSE(tweens.IsTweening(&pooled));
    EXPECT_EQ(tweens.KillAll(nullptr), 0);  // never matches the tweens that have no target
    const int aWrites = a.writes, cWrites = c.writes;
    // Time reaches 1.25 s, past the 1 s end of the survivors, so `b`, `d` and the timer finish
    // while the write counts of `a` and `c` stand still.
    Step(0.25f, 4);
    EXPECT_EQ(a.writes, aWrites);
    EXPECT_EQ(c.writes, cWrites);
    EXPECT_EQ(b.v, 1.0f);
    EXPECT_EQ(d.v, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"untargeted timer"}));
}

TEST_F(Lifetime, GroupCallsByTarget) {
    int target = 0;
    Box<float> a, b;
    bool done = false;
    tweens.To(a.Get(), a.Set(), 1.0f, 1.0f).SetTarget(&target).SetEase(Ease::Linear);
    tweens.To(b.Get(), b.Set(), 2.0f, 1.0f).SetTarget(&target).OnComplete([&] { done = true; });
    Step(0.5f);
    EXPECT_EQ(tweens.PauseAll(&target), 2);
    Step(0.25f);
    EXPECT_EQ(a.v, 0.5f);
    EXPECT_EQ(tweens.PlayAll(&target), 2);
    // The start value is written within the call: no Step comes before the check that `a` is 0.
    // CompleteAll below likewise writes both ends and runs OnComplete without a Step.
    EXPECT_EQ(tweens.RestartAll(&target), 2);
    EXPECT_EQ(a.v, 0.0f);
    EXPECT_EQ(tweens.CompleteAll(&target), 2);
    EXPECT_EQ(a.v, 1.0f);
    EXPECT_EQ(b.v, 2.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(tweens.Count(), 0);  // completed with auto-kill on
}

TEST_F(Lifetime, KillingInsideCallbacks) {
    Box<float> a, b;
    Tween other = tweens.To(b.Get(), b.Set(), 1.0f, 2.0f).OnKill(Note("other killed"));
    // Declared before it is assigned because the callback captures the handle by reference and
    // reads it only when it runs.
    Tween self;
    self = tweens.To(a.Get(), a.Set(), 1.0f, 1.0f)
               .SetLoops(3)
               .OnStepComplete([&] {
                   self.Kill();
                   other.Kill();
                   self.Kill();  // twice is harmless
               })
               .OnComplete(Note("complete"))
               .OnKill(Note("self killed"));
    // `other` was created first, so it updates first; it is killed after that.
    Step(1.0f);
    // Kill callbacks run in the order of the Kill calls, and the second self.Kill() adds no note.
    // With three loops the first step end is not the completion, so "complete" must be absent.
    EXPECT_EQ(log, (std::vector<std::string>{"self killed", "other killed"}));
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(other.IsActive());
    Step(1.0f, 3);
    EXPECT_EQ(a.v, 1.0f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Lifetime, CallbacksCanKillWhatIsYetToUpdateAndStartNewTweens) {
    Box<float> later, spawned;
    Tween victim;
    // Created before `victim`, so in the frame that reaches 0.5 s this callback runs ahead of the
    // victim's turn.
    tweens.DelayedCall(0.5f, [&] {
        victim.Kill();
        tweens.To(spawned.Get(), spawned.Set(), 1.0f, 0.5f).SetEase(Ease::Linear);
    });
    victim = tweens.To(later.Get(), later.Set(), 1.0f, 1.0f);
    Step(0.5f);
    EXPECT_EQ(later.writes, 0);    // killed before its turn in the same frame
    EXPECT_EQ(spawned.writes, 0);  // created during the update: first runs next update
    Step(0.25f);
    EXPECT_EQ(spawned.v, 0.5f);
}

TEST_F(Lifetime, RestartOrCompleteFromItsOwnCallbackWaitsUntilTheStepEnds) {
    Box<float> box;
    int completes = 0;
    Tween t;
    t = tweens.To(box.Get(), box.Set(), 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        // The first two completions, at 0.5 s and 1.0 s, restart the tween. The third, at 1.5 s,
        // does not, so auto-kill then removes it.
        if (++completes < 3) t.Restart();
    });
    Step(0.5f);
    EXPECT_TRUE(t.IsActive());  // the restart came before auto-kill
    EXPECT_EQ(box.v, 0.0f);
    Step(0.5f, 2);
    EXPECT_EQ(completes, 3);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Lifetime, AutoKillOffKeepsAFinishedTweenForRestart) {
    Box<float> box;
    Tween t = tweens.To(box.Get(), box.Set(), 1.0f, 0.5f).SetEase(Ease::Linear).SetAutoKill(false);
    Step(0.5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();  // a finished tween stays finished
    EXPECT_FALSE(t.IsPlaying());
    t.Restart();
    EXPECT_EQ(box.v, 0.0f);
    Step(0.25f);
    EXPECT_EQ(box.v, 0.5f);
    t.Rewind();
    // Rewind goes back to the start and leaves the tween stopped, so this step moves nothing.
    Step(0.25f);
    EXPECT_EQ(box.v, 0.0f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Lifetime, PauseHoldsAndKillCanComplete) {
    Box<float> box;
    bool done = false;
    Tween t = tweens.To(box.Get(), box.Set(), 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        done = true;
    });
    Step(0.25f);
    t.Pause();
    Step(1.0f);
    EXPECT_EQ(box.v, 0.25f);
    EXPECT_EQ(t.Elapsed(), 0.25f);
    t.TogglePause();
    Step(0.25f);
    EXPECT_EQ(box.v, 0.5f);
    // Passing true writes the end value and runs OnComplete as part of the kill, although half the
    // duration was left.
    t.Kill(true);
    EXPECT_EQ(box.v, 1.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Lifetime, ThrowingCallbacksAndSettersAreContained) {
    LogCapture capture;
    Box<float> box;
    tweens.DelayedCall(0.0f, [] { throw std::runtime_error("boom"); });
    Tween bad =
        tweens.To([] { return 0.0f; }, [](float) { throw std::runtime_error("set"); }, 1.0f, 1.0f);
    // Created last, so its turn comes after both throws. Reaching 1.0 shows that an exception does
    // not stop the rest of the update.
    tweens.To(box.Get(), box.Set(), 1.0f, 0.5f);
    Step(0.5f);
    EXPECT_EQ(box.v, 1.0f);
    // Only 0.5 s of its 1 s has passed, so it is the throwing setter that ended it.
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(capture.Count("boom", LogLevel::Error), 1);
    EXPECT_EQ(capture.Count("setter threw", LogLevel::Error), 1);
}

TEST_F(Lifetime, UpdateFromInsideACallbackIsRefused) {
    LogCapture capture;
    Box<float> box;
    // If the nested update ran, its full second would finish `box`. The expected 0.25 is the outer
    // step alone.
    tweens.DelayedCall(0.0f, [&] { tweens.Update(1.0f, 1.0f); });
    tweens.To(box.Get(), box.Set(), 1.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_EQ(box.v, 0.25f);
    EXPECT_EQ(capture.Count("inside a tween call", LogLevel::Error), 1);
}

// Uses no fixture, because the manager has to be destroyed while the handles are still in scope.
TEST(TweenManagerLifetime, HandlesOutliveTheirManager) {
    Tween t;
    Sequence s;
    bool killed = false;
    {
        TweenManager local;
        t = local.DelayedCall(1.0f, [] {}).OnKill([&] { killed = true; });
        s = local.CreateSequence();
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(killed);  // freed without callbacks
    // Calls on handles whose manager is gone must do nothing and still return something to chain
    // on. Getting through both lines is the check.
    t.Restart().SetEase(Ease::Linear).Kill(true);
    s.AppendInterval(1.0f).Pause();
}

}  // namespace
