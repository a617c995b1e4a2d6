/*
 * Pins down the delivery rules of Event: listeners run in attach order, and the Subscription that
 * Subscribe returns keeps its listener attached until it is reset or destroyed. Several tests
 * attach or detach from inside a running Raise to check what that pass may still call.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"

using namespace engine;

namespace {

TEST(Event, RaisesInAttachOrderWithArguments) {
    Event<int> e;
    std::vector<int> got;
    auto a = e.Subscribe([&](int v) { got.push_back(v); });
    auto b = e.Subscribe([&](int v) { got.push_back(v * 10); });
    e.Raise(3);
    EXPECT_EQ(got, (std::vector<int>{3, 30}));
}

TEST(Event, ListenerDetachedDuringRaiseIsSkipped) {
    Event<> e;
    std::vector<std::string> got;
    // Declared ahead of the first listener, whose lambda captures it by reference, and filled
    // before Raise runs.
    Subscription second;
    auto first = e.Subscribe([&] {
        got.push_back("first");
        second.Reset();
    });
    second = e.Subscribe([&] { got.push_back("second"); });
    e.Raise();
    EXPECT_EQ(got, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(e.HasListeners() && e.ListenerCount() != 1);
}

TEST(Event, ListenerAttachedDuringRaiseWaitsForTheNextOne) {
    Event<> e;
    int late = 0;
    Subscription added;
    auto first = e.Subscribe([&] {
        // Without the guard, the second Raise would replace the very subscription it is meant to
        // count.
        if (!added.Active()) added = e.Subscribe([&] { ++late; });
    });
    e.Raise();
    EXPECT_EQ(late, 0);
    e.Raise();
    EXPECT_EQ(late, 1);
}

TEST(Event, ListenerDetachingItselfAndDetachingTwiceAreHarmless) {
    Event<> e;
    int calls = 0;
    Subscription self;
    self = e.Subscribe([&] {
        ++calls;
        self.Reset();
        self.Reset();
    });
    e.Raise();
    e.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasListeners());
}

TEST(Event, SubscriptionDetachesWhenDestroyedAndMayOutliveTheEvent) {
    int calls = 0;
    Subscription outlives;
    {
        Event<> e;
        {
            // The inner scope ends this subscription before Raise, so the count stays at 0.
            auto scoped = e.Subscribe([&] { ++calls; });
        }
        e.Raise();
        EXPECT_EQ(calls, 0);
        outlives = e.Subscribe([&] { ++calls; });
    }
    outlives.Reset();  // the event is gone: no crash
    SUCCEED();
}

}  // namespace
