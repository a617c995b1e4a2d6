#pragma once
#include <algorithm>
#include <initializer_list>
#include <vector>

// A set that keeps its elements in insertion order, so a stored set keeps its bytes from
// one save to the next. Lookups are linear: the sets stored are small.
template <class T>
class OrderedSet {
public:
    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> values) {
        for (const T& v : values) Insert(v);
    }

    // False when the value is already there.
    bool Insert(const T& value) {
        if (Contains(value)) return false;
        _values.push_back(value);
        return true;
    }
    bool Contains(const T& value) const {
        return std::find(_values.begin(), _values.end(), value) != _values.end();
    }
    bool Erase(const T& value) {
        const auto it = std::find(_values.begin(), _values.end(), value);
        if (it == _values.end()) return false;
        _values.erase(it);
        return true;
    }
    void Clear() { _values.clear(); }

    size_t size() const { return _values.size(); }
    bool empty() const { return _values.empty(); }
    auto begin() const { return _values.begin(); }
    auto end() const { return _values.end(); }
    const std::vector<T>& Values() const { return _values; }

    friend bool operator==(const OrderedSet&, const OrderedSet&) = default;

private:
    std::vector<T> _values;
};

using IntSet = OrderedSet<int>;
