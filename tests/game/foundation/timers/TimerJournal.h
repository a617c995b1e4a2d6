#pragma once
#include <ostream>
#include <vector>

#include "engine/core/Event.h"
#include "game/foundation/timers/SyncedTimer.h"

// What a timer reported, in order. `finished` marks a TimerFinished event (no value).
struct TimerNote {
    float value = 0;
    TimeChangingSource source = TimeChangingSource::TimePassed;
    bool finished = false;

    friend bool operator==(const TimerNote& a, const TimerNote& b) {
        if (a.finished || b.finished) return a.finished == b.finished;
        // Values are sums of float frame times; a few ulps apart is the same report.
        const float diff = a.value > b.value ? a.value - b.value : b.value - a.value;
        return a.source == b.source && diff <= 1e-5f;
    }
    friend std::ostream& operator<<(std::ostream& os, const TimerNote& n) {
        if (n.finished) return os << "Finished";
        return os << "(" << n.value << ", " << static_cast<int>(n.source) << ")";
    }
};

inline TimerNote Value(float v, TimeChangingSource s) {
    return {v, s, false};
}
inline const TimerNote kFinished{0, TimeChangingSource::TimerFinished, true};

// Listens to both events of a timer for as long as it lives.
struct TimerJournal {
    explicit TimerJournal(SyncedTimer& timer)
        : valueSub(timer.TimerValueChanged.Subscribe(
              [this](float v, TimeChangingSource s) { notes.push_back(Value(v, s)); })),
          finishedSub(timer.TimerFinished.Subscribe([this] { notes.push_back(kFinished); })) {}

    std::vector<TimerNote> Take() {
        auto out = std::move(notes);
        notes.clear();
        return out;
    }

    std::vector<TimerNote> notes;
    engine::Subscription valueSub, finishedSub;
};
