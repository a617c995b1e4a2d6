#pragma once
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/NumberText.h"

// An announced value, as a listener that does not know its type sees it.
struct ObservedValue {
    std::any value;             // the new value; empty for null
    std::string_view typeName;  // plain type name ("Int32", "Single", ...); "null" for null
    std::string text;           // the value's text, locale-free; "null" for null
};

// Plain type names and text forms of the observable value types. A type outside this
// table does not compile as an observable.
template <class T>
struct ObservableTraits;

namespace observable_detail {
std::string SingleText(float value);
std::string DoubleText(double value);
}  // namespace observable_detail

template <>
struct ObservableTraits<int32_t> {
    static constexpr std::string_view Name = "Int32";
    static std::string Text(int32_t v) { return engine::FormatInt(v); }
};
template <>
struct ObservableTraits<int64_t> {
    static constexpr std::string_view Name = "Int64";
    static std::string Text(int64_t v) { return engine::FormatInt(v); }
};
template <>
struct ObservableTraits<float> {
    static constexpr std::string_view Name = "Single";
    static std::string Text(float v) { return observable_detail::SingleText(v); }
};
template <>
struct ObservableTraits<double> {
    static constexpr std::string_view Name = "Double";
    static std::string Text(double v) { return observable_detail::DoubleText(v); }
};
template <>
struct ObservableTraits<bool> {
    static constexpr std::string_view Name = "Boolean";
    static std::string Text(bool v) { return v ? "True" : "False"; }
};
template <>
struct ObservableTraits<std::string> {
    static constexpr std::string_view Name = "String";
    static std::string Text(const std::string& v) { return v; }
};

namespace observable_detail {

inline constexpr std::string_view kNullText = "null";

// Boxes `value` for a listener. An empty optional is null.
template <class T>
ObservedValue Box(const T& value) {
    return {value, ObservableTraits<T>::Name, ObservableTraits<T>::Text(value)};
}
template <class T>
ObservedValue Box(const std::optional<T>& value) {
    if (!value) return {{}, kNullText, std::string(kNullText)};
    return Box(*value);
}

// The held value's text form ("null" for an empty optional).
template <class T>
std::string ValueText(const T& value) {
    return ObservableTraits<T>::Text(value);
}
template <class T>
std::string ValueText(const std::optional<T>& value) {
    return value ? ValueText(*value) : std::string(kNullText);
}

}  // namespace observable_detail
