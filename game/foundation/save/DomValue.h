#pragma once
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace save {

// Reading only needs lookups by name; the sorted map parses twice as fast as the ordered one.
using Json = nlohmann::json;

// A value of a document from the full JSON parser, through the calls the readers make.
// FlatJson::Value answers the same calls the same way.
class DomValue {
public:
    explicit DomValue(const Json& j) : _j(&j) {}

    bool IsObject() const { return _j->is_object(); }
    bool IsArray() const { return _j->is_array(); }
    bool IsNumber() const { return _j->is_number(); }
    bool IsFloat() const { return _j->is_number_float(); }  // written with a point or exponent
    bool IsBool() const { return _j->is_boolean(); }
    bool IsString() const { return _j->is_string(); }

    // A whole number that fits 64 bits; nullopt for floats and anything larger.
    std::optional<int64_t> Integer() const {
        if (_j->is_number_unsigned()) {
            const auto u = _j->get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
            return static_cast<int64_t>(u);
        }
        if (_j->is_number_integer()) return _j->get<int64_t>();
        return std::nullopt;
    }
    double Number() const { return _j->get<double>(); }
    bool Bool() const { return _j->get<bool>(); }
    std::string_view String() const { return _j->get_ref<const std::string&>(); }

    // The member of that name (the last one if the text repeats it).
    std::optional<DomValue> Member(std::string_view name) const {
        const auto it = _j->find(name);
        if (it == _j->end()) return std::nullopt;
        return DomValue(*it);
    }
    size_t Size() const { return _j->size(); }
    // Calls f(element) in order until it returns false; false when it was stopped.
    template <class F>
    bool EachElement(F&& f) const {
        for (const Json& e : *_j)
            if (!f(DomValue(e))) return false;
        return true;
    }
    std::string Dump() const { return _j->dump(); }

private:
    const Json* _j;
};

}  // namespace save
