#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
struct ListenerSlot {
    bool alive = true;
};
}  // namespace detail

// Owns one attachment to an Event; detaches when reset or destroyed. Move-only.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<detail::ListenerSlot> slot) : _slot(std::move(slot)) {}
    Subscription(Subscription&& other) noexcept : _slot(std::move(other._slot)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _slot = std::move(other._slot);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Detaching twice, or after the event itself is gone, is harmless.
    void Reset() {
        if (auto slot = _slot.lock()) slot->alive = false;
        _slot.reset();
    }
    bool Active() const {
        auto slot = _slot.lock();
        return slot && slot->alive;
    }

private:
    std::weak_ptr<detail::ListenerSlot> _slot;
};

// A static-style event: listeners are called synchronously, in attach order, on a
// snapshot taken at the start of the raise; a listener detached during the raise is
// skipped, one attached during it waits for the next raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>();
        entry->handler = std::move(handler);
        _entries.push_back(entry);
        return Subscription(std::weak_ptr<detail::ListenerSlot>(entry));
    }

    void Raise(Args... args) {
        Prune();
        if (_entries.empty()) return;
        const auto snapshot = _entries;
        for (const auto& entry : snapshot)
            if (entry->alive) entry->handler(args...);
    }

    bool HasListeners() const {
        for (const auto& e : _entries)
            if (e->alive) return true;
        return false;
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& e : _entries) n += e->alive ? 1 : 0;
        return n;
    }
    void Clear() {
        for (auto& e : _entries) e->alive = false;
        _entries.clear();
    }

private:
    struct Entry : detail::ListenerSlot {
        Handler handler;
    };
    void Prune() {
        std::erase_if(_entries, [](const auto& e) { return !e->alive; });
    }
    std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace engine
