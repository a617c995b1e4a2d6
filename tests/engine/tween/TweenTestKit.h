#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace tweentest {

// A value driven through a getter/setter pair, counting writes.
template <class T>
struct Box {
    T v{};
    int writes = 0;
    engine::Getter<T> Get() {
        return [this] { return v; };
    }
    engine::Setter<T> Set() {
        return [this](T x) {
            v = x;
            ++writes;
        };
    }
};

// A manager stepped with a fixed frame time; scaled and unscaled time are equal unless given.
class TweenTest : public ::testing::Test {
protected:
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }
    void StepScaled(float scaledDt, float unscaledDt, int frames = 1) {
        for (int i = 0; i < frames; ++i) tweens.Update(scaledDt, unscaledDt);
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }

    engine::TweenManager tweens;
    std::vector<std::string> log;
};

}  // namespace tweentest
