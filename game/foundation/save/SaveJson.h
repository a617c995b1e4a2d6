#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "game/foundation/save/DateTimeUtc.h"
#include "game/foundation/save/ItemType.h"
#include "game/foundation/save/JsonWriter.h"
#include "game/foundation/save/OrderedSet.h"
#include "game/foundation/save/ReadContext.h"

// The stored JSON form of every value kind. Writing uses our own JsonWriter (exact
// number text); reading takes a parsed document. A record type lists its members once,
// in a static Visit(record, visitor), and both directions follow that list.
namespace save {

// Reading only needs lookups by name; the sorted map parses twice as fast as the ordered one.
using Json = nlohmann::json;

struct MemberProbe {
    template <class F>
    void operator()(std::string_view, F&) const {}
};
template <class T>
concept SaveRecord = requires(T& r, MemberProbe p) {
    T::Visit(r, p);
};

// The value a read starts from: a record's constructor defaults, zero, empty.
template <class T>
T EmptyValue() {
    if constexpr (std::is_same_v<T, engine::Quat>)
        return engine::Quat(0.0f, 0.0f, 0.0f, 0.0f);
    else if constexpr (std::is_same_v<T, engine::Vec3>)
        return engine::Vec3(0.0f);
    else
        return T{};
}

template <class T>
struct JsonCodec {
    static_assert(SaveRecord<T>, "this type has no stored form");
    static void Write(JsonWriter& w, const T& r) {
        w.BeginObject();
        T::Visit(r, [&w](std::string_view name, const auto& member) {
            w.Key(name);
            JsonCodec<std::decay_t<decltype(member)>>::Write(w, member);
        });
        w.EndObject();
    }
    static ReadStatus Read(const Json& j, T& r, ReadContext& ctx) {
        if (!j.is_object()) return ctx.Invalid("expected an object");
        ReadStatus status = ReadStatus::Ok;
        T::Visit(r, [&](std::string_view name, auto& member) {
            if (status != ReadStatus::Ok) return;
            const auto it = j.find(name);
            if (it == j.end()) return;  // absent: keeps the constructor default
            ctx.Push(std::string(name));
            status = JsonCodec<std::decay_t<decltype(member)>>::Read(*it, member, ctx);
            ctx.Pop();
        });
        return status;
    }
};

#define ZENTAK_SAVE_SCALAR_CODEC(Type)                                  \
    template <>                                                         \
    struct JsonCodec<Type> {                                            \
        static void Write(JsonWriter& w, const Type& v);                \
        static ReadStatus Read(const Json& j, Type& v, ReadContext& c); \
    };
ZENTAK_SAVE_SCALAR_CODEC(int)
ZENTAK_SAVE_SCALAR_CODEC(bool)
ZENTAK_SAVE_SCALAR_CODEC(float)
ZENTAK_SAVE_SCALAR_CODEC(engine::Vec3)
ZENTAK_SAVE_SCALAR_CODEC(engine::Quat)
ZENTAK_SAVE_SCALAR_CODEC(DateTimeUtc)
ZENTAK_SAVE_SCALAR_CODEC(ItemType)
#undef ZENTAK_SAVE_SCALAR_CODEC

// Reads the elements of a JSON array into `add`; elements that report Skipped are left out.
template <class T, class Add>
ReadStatus ReadElements(const Json& j, ReadContext& ctx, Add&& add) {
    if (!j.is_array()) return ctx.Invalid("expected an array");
    for (size_t i = 0; i < j.size(); ++i) {
        T element = EmptyValue<T>();
        ctx.Push(IndexSegment(i));
        const ReadStatus s = JsonCodec<T>::Read(j[i], element, ctx);
        if (s == ReadStatus::Skipped) ctx.NoteSkipped();
        ctx.Pop();
        if (s == ReadStatus::Invalid) return s;
        if (s == ReadStatus::Ok) add(std::move(element));
    }
    return ReadStatus::Ok;
}

template <class T>
struct JsonCodec<std::vector<T>> {
    static void Write(JsonWriter& w, const std::vector<T>& v) {
        w.BeginArray();
        for (const T& e : v) JsonCodec<T>::Write(w, e);
        w.EndArray();
    }
    static ReadStatus Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        v.clear();
        return ReadElements<T>(j, ctx, [&v](T&& e) { v.push_back(std::move(e)); });
    }
};

template <class T>
struct JsonCodec<OrderedSet<T>> {
    static void Write(JsonWriter& w, const OrderedSet<T>& v) {
        w.BeginArray();
        for (const T& e : v) JsonCodec<T>::Write(w, e);
        w.EndArray();
    }
    // A repeated element is kept once, as a set would.
    static ReadStatus Read(const Json& j, OrderedSet<T>& v, ReadContext& ctx) {
        v.Clear();
        return ReadElements<T>(j, ctx, [&v](T&& e) { v.Insert(e); });
    }
};

// The compact JSON text of a value; nullopt when it holds a float that is not finite.
template <class T>
std::optional<std::string> ToJsonText(const T& value) {
    JsonWriter w;
    JsonCodec<T>::Write(w, value);
    if (!w.Ok()) return std::nullopt;
    return w.Take();
}

// Reads a whole value; false (with ctx.Error()) when it is unreadable.
template <class T>
bool FromJson(const Json& j, T& out, ReadContext& ctx) {
    T value = EmptyValue<T>();
    if (JsonCodec<T>::Read(j, value, ctx) != ReadStatus::Ok) return false;
    out = std::move(value);
    return true;
}

}  // namespace save
