#include "engine/services/RemoteConfigService.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/internal/RemoteConfigCache.h"
#include "engine/services/internal/RemoteDocument.h"
#include "engine/services/internal/TransferLibrary.h"

namespace engine {

using internal::RemoteDocument;
using internal::RemoteValues;
using Clock = std::chrono::system_clock;

struct RemoteConfigService::Impl {
    // What a worker hands to the main thread in a lockstep fetch.
    struct Answer {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<RemoteDocument> document;
        std::atomic<bool> stop{false};
    };

    RemoteConfigSettings settings;
    RemoteValues defaults;
    RemoteValues active;
    std::optional<RemoteValues> fetched;
    RemoteConfigInfo info;
    std::optional<Clock::time_point> lastSuccessfulFetch;

    // Set: answers land on the frame after the ask (simulated clock), not when the worker ends.
    std::function<double()> simulatedClock;
    std::shared_ptr<Answer> lockstepAnswer;  // the lockstep fetch under way, if any

    bool fetchInFlight = false;
    std::function<void()> currentDone;
    std::deque<std::function<void()>> waitingFetches;
    std::thread worker;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    // Posted work checks this before touching the service; both run on the main thread.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    void Later(std::function<void()> work) {
        MainThreadQueue::Post([weak = std::weak_ptr<int>(alive), work = std::move(work)] {
            if (!weak.expired()) work();
        });
    }

    void LoadCache() {
        if (settings.source.empty() || settings.cacheFile.empty()) return;
        auto cache = internal::ReadRemoteConfigCache(settings.cacheFile);
        // Values of another source would be a surprise; only the same source's values count.
        if (!cache || cache->source != settings.source) return;
        active = std::move(cache->values);
        lastSuccessfulFetch = cache->fetchedAt;
        if (lastSuccessfulFetch) info.fetchTime = *lastSuccessfulFetch;
    }

    void SaveCache() {
        if (settings.source.empty() || settings.cacheFile.empty()) return;
        internal::WriteRemoteConfigCache(settings.cacheFile,
                                         {settings.source, lastSuccessfulFetch, active});
    }

    void StartFetch(std::function<void()> done) {
        fetchInFlight = true;
        currentDone = std::move(done);
        info.lastFetchStatus = FetchStatus::Pending;
        const auto now = Clock::now();
        if (settings.source.empty()) {
            Later([this] { Settle(SettleKind::NothingNew, {}, {}); });
            return;
        }
        // The interval runs on the wall clock, which would make a replay depend on how long
        // ago the last run was; on the simulated clock every run fetches.
        if (!simulatedClock && lastSuccessfulFetch &&
            now < *lastSuccessfulFetch + settings.minimumFetchInterval &&
            now >= *lastSuccessfulFetch) {
            const auto end = *lastSuccessfulFetch + settings.minimumFetchInterval;
            Later([this, end] { Settle(SettleKind::Throttled, {}, end); });
            return;
        }
        std::string why;
        if (internal::IsUrlSource(settings.source) && !internal::SharedTransferLibrary(why)) {
            RemoteDocument doc;
            doc.error = "transfer library unavailable (" + why + ")";
            Later([this, doc = std::move(doc)] { Settle(SettleKind::Document, doc, {}); });
            return;
        }
        if (simulatedClock) {
            StartLockstepFetch();
            return;
        }
        worker = std::thread([this, source = settings.source, timeout = settings.fetchTimeout,
                              stop = cancel, weak = std::weak_ptr<int>(alive)] {
            RemoteDocument doc = internal::FetchRemoteDocument(source, timeout, *stop);
            if (stop->load()) return;
            MainThreadQueue::Post([this, weak, doc = std::move(doc)] {
                if (!weak.expired()) Settle(SettleKind::Document, doc, {});
            });
        });
    }

    // The worker still fetches in the background, but the main thread takes its answer at a
    // moment fixed by the simulated clock: it waits for it in real time on the frame after
    // the ask. A source that does not answer within the timeout counts as failed once the
    // timeout has passed in simulated time. Either way every run sees the same frame.
    void StartLockstepFetch() {
        auto answer = std::make_shared<Answer>();
        lockstepAnswer = answer;
        worker = std::thread([answer, source = settings.source, timeout = settings.fetchTimeout] {
            RemoteDocument doc = internal::FetchRemoteDocument(source, timeout, answer->stop);
            {
                std::lock_guard lock(answer->mutex);
                answer->document = std::move(doc);
            }
            answer->ready.notify_all();
        });
        const double asked = simulatedClock();
        Later([this, answer, asked] { CollectLockstep(answer, asked); });
    }

    void CollectLockstep(const std::shared_ptr<Answer>& answer, double asked) {
        // A little over the worker's own limit, so its timeout answer is the one taken.
        const auto patience = settings.fetchTimeout + std::chrono::milliseconds(1000);
        std::unique_lock lock(answer->mutex);
        const bool answered =
            answer->ready.wait_for(lock, patience, [&] { return answer->document.has_value(); });
        RemoteDocument doc;
        if (answered) doc = std::move(*answer->document);
        lock.unlock();
        // The worker's own verdict, not the time this thread waited: the worker started
        // before this wait, so its timeout can land before the wait has lasted as long.
        if (answered && !doc.timedOut) {
            Settle(SettleKind::Document, doc, {});
            return;
        }
        // No answer within the timeout: that failure counts once the timeout has passed in
        // simulated time, as a window run would see it after the timeout in real time.
        answer->stop.store(true);
        if (!answered) doc.error = "no answer within the timeout";
        AwaitSimulated(asked + std::chrono::duration<double>(settings.fetchTimeout).count(),
                       std::move(doc));
    }

    void AwaitSimulated(double deadline, RemoteDocument doc) {
        Later([this, deadline, doc = std::move(doc)]() mutable {
            // A clock taken away (the run ended) leaves nothing to wait for.
            if (simulatedClock && simulatedClock() + 1e-9 < deadline) {
                AwaitSimulated(deadline, std::move(doc));
                return;
            }
            Settle(SettleKind::Document, doc, {});
        });
    }

    enum class SettleKind { NothingNew, Throttled, Document };

    void Settle(SettleKind kind, const RemoteDocument& doc, Clock::time_point throttledEnd) {
        if (worker.joinable()) worker.join();  // it has posted its result and is returning
        lockstepAnswer.reset();
        fetchInFlight = false;
        switch (kind) {
            case SettleKind::NothingNew:
                info.lastFetchStatus = FetchStatus::Success;
                info.fetchTime = Clock::now();
                break;
            case SettleKind::Throttled:
                info.lastFetchStatus = FetchStatus::Failure;
                info.lastFetchFailureReason = FetchFailureReason::Throttled;
                info.throttledEndTime = throttledEnd;
                break;
            case SettleKind::Document:
                if (doc.ok) {
                    info.lastFetchStatus = FetchStatus::Success;
                    info.fetchTime = Clock::now();
                    lastSuccessfulFetch = info.fetchTime;
                    fetched = Bounded(doc.values);
                    SaveCache();  // keeps the fetch moment for the minimum interval
                    if (!doc.skippedKeys.empty()) LogSkipped(doc);
                } else {
                    info.lastFetchStatus = FetchStatus::Failure;
                    info.lastFetchFailureReason = FetchFailureReason::Error;
                    Log::Warning("remote config: fetch from '" + settings.source + "' failed (" +
                                 doc.error + "); " +
                                 (active.empty() ? "in-app defaults stay" : "cached values stay"));
                }
                break;
        }
        auto done = std::move(currentDone);
        currentDone = nullptr;
        if (!waitingFetches.empty()) {
            auto next = std::move(waitingFetches.front());
            waitingFetches.pop_front();
            StartFetch(std::move(next));  // so `done` below sees the later call pending
        }
        if (done) done();
    }

    // The document is outside input: what a configuration cannot hold is left out, once.
    static internal::RemoteValues Bounded(const internal::RemoteValues& values) {
        internal::RemoteValues kept;
        size_t dropped = 0;
        for (const auto& [key, text] : values) {
            if (kept.size() == internal::kMaxRemoteValues ||
                text.size() > internal::kMaxRemoteValueChars) {
                ++dropped;
                continue;
            }
            kept.emplace(key, text);
        }
        if (dropped > 0)
            Log::Warning("remote config: " + std::to_string(dropped) +
                         " value(s) beyond the limits left out (" +
                         std::to_string(internal::kMaxRemoteValues) + " values of up to " +
                         std::to_string(internal::kMaxRemoteValueChars) + " characters)");
        return kept;
    }

    void LogSkipped(const RemoteDocument& doc) {
        std::string keys;
        for (const auto& key : doc.skippedKeys) keys += (keys.empty() ? "" : ", ") + key;
        Log::Warning("remote config: ignoring entries that are not text, numbers or flags: " +
                     keys);
    }
};

RemoteConfigService::RemoteConfigService(RemoteConfigSettings settings)
    : _impl(std::make_unique<Impl>()) {
    _impl->settings = std::move(settings);
    _impl->LoadCache();
}

RemoteConfigService::~RemoteConfigService() {
    _impl->alive.reset();
    _impl->cancel->store(true);
    if (_impl->lockstepAnswer) _impl->lockstepAnswer->stop.store(true);
    if (_impl->worker.joinable()) _impl->worker.join();
}

namespace {
std::unique_ptr<RemoteConfigService>& DefaultSlot() {
    static std::unique_ptr<RemoteConfigService> slot;
    return slot;
}
}  // namespace

RemoteConfigService& RemoteConfigService::Default() {
    auto& slot = DefaultSlot();
    if (!slot) slot = std::make_unique<RemoteConfigService>();
    return *slot;
}

void RemoteConfigService::ResetDefault(RemoteConfigSettings settings) {
    auto& slot = DefaultSlot();
    slot.reset();
    slot = std::make_unique<RemoteConfigService>(std::move(settings));
}

void RemoteConfigService::SetDefaultsAsync(const RemoteConfigDefaults& defaults,
                                           std::function<void()> done) {
    _impl->defaults.clear();
    for (const auto& [key, value] : defaults) _impl->defaults[key] = ToRemoteText(value);
    _impl->Later([done = std::move(done)] {
        if (done) done();
    });
}

void RemoteConfigService::FetchAsync(std::function<void()> done) {
    if (_impl->fetchInFlight) {
        _impl->waitingFetches.push_back(std::move(done));
        return;
    }
    _impl->StartFetch(std::move(done));
}

void RemoteConfigService::ActivateAsync(std::function<void(bool activated)> done) {
    Impl* impl = _impl.get();
    impl->Later([impl, done = std::move(done)] {
        const bool activated = impl->fetched.has_value();
        if (activated) {
            impl->active = std::move(*impl->fetched);
            impl->fetched.reset();
            impl->SaveCache();
        }
        if (done) done(activated);
    });
}

RemoteConfigValue RemoteConfigService::GetValue(std::string_view key) const {
    if (auto it = _impl->active.find(key); it != _impl->active.end())
        return {it->second, RemoteValueSource::Remote};
    if (auto it = _impl->defaults.find(key); it != _impl->defaults.end())
        return {it->second, RemoteValueSource::Default};
    return {};
}

const RemoteConfigInfo& RemoteConfigService::Info() const {
    return _impl->info;
}
void RemoteConfigService::SetSimulatedClock(std::function<double()> clock) {
    _impl->simulatedClock = std::move(clock);
}

const RemoteConfigSettings& RemoteConfigService::Settings() const {
    return _impl->settings;
}

}  // namespace engine
