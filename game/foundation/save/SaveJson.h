#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "game/foundation/save/DateTimeUtc.h"
#include "game/foundation/save/DomValue.h"
#include "game/foundation/save/ItemType.h"
#include "game/foundation/save/JsonWriter.h"
#include "game/foundation/save/OrderedSet.h"
#include "game/foundation/save/ReadContext.h"

// The stored JSON form of every value kind. Writing uses our own JsonWriter (exact
// number text); reading takes a parsed document, either the full parser's (DomValue) or
// the quick flat one (FlatJson::Value, see RecordText.h), through the same calls. A record
// type lists its members once, in a static Visit(record, visitor), and both directions
// follow that list.
namespace save {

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
    template <class V>
    static ReadStatus Read(const V& j, T& r, ReadContext& ctx) {
        if (!j.IsObject()) return ctx.Invalid("expected an object");
        ReadStatus status = ReadStatus::Ok;
        T::Visit(r, [&](std::string_view name, auto& member) {
            if (status != ReadStatus::Ok) return;
            const auto value = j.Member(name);
            if (!value) return;  // absent: keeps the constructor default
            ctx.PushMember(name);
            status = JsonCodec<std::decay_t<decltype(member)>>::Read(*value, member, ctx);
            ctx.Pop();
        });
        return status;
    }
};

// Their reading is compiled for DomValue and FlatJson::Value only (in SaveJson.cpp).
#define ZENTAK_SAVE_SCALAR_CODEC(Type)                               \
    template <>                                                      \
    struct JsonCodec<Type> {                                         \
        static void Write(JsonWriter& w, const Type& v);             \
        template <class V>                                           \
        static ReadStatus Read(const V& j, Type& v, ReadContext& c); \
    };
ZENTAK_SAVE_SCALAR_CODEC(int)
ZENTAK_SAVE_SCALAR_CODEC(bool)
ZENTAK_SAVE_SCALAR_CODEC(float)
ZENTAK_SAVE_SCALAR_CODEC(engine::Vec3)
ZENTAK_SAVE_SCALAR_CODEC(engine::Quat)
ZENTAK_SAVE_SCALAR_CODEC(DateTimeUtc)
ZENTAK_SAVE_SCALAR_CODEC(ItemType)
#undef ZENTAK_SAVE_SCALAR_CODEC

// How many elements of a stored set are read. Element types of boards say their own
// limit (kMaxStored); anything else is a short list, and a huge one is outside input.
inline constexpr size_t kMaxStoredElements = 4096;
template <class T>
constexpr size_t MaxStoredElements() {
    if constexpr (requires { T::kMaxStored; })
        return T::kMaxStored;
    else
        return kMaxStoredElements;
}

// Reads the elements of a JSON array into `add`, one by one: an element that is skipped
// or unreadable is left out alone, and elements beyond the limit are not read at all.
template <class T, class V, class Add>
ReadStatus ReadElements(const V& j, ReadContext& ctx, Add&& add) {
    if (!j.IsArray()) return ctx.Invalid("expected an array");
    constexpr size_t limit = MaxStoredElements<T>();
    size_t index = 0;
    j.EachElement([&](const V& e) {
        if (index == limit) return false;
        T element = EmptyValue<T>();
        ctx.PushIndex(index++);
        const ReadStatus s = JsonCodec<T>::Read(e, element, ctx);
        if (s == ReadStatus::Skipped) ctx.NoteSkipped();
        if (s == ReadStatus::Invalid) ctx.NoteInvalidSkipped();
        ctx.Pop();
        if (s == ReadStatus::Ok) add(std::move(element));
        return true;
    });
    if (j.Size() > limit)
        ctx.NoteDropped(std::to_string(j.Size() - limit) + " element(s) beyond the limit of " +
                        std::to_string(limit) + " not read");
    return ReadStatus::Ok;
}

template <class T>
struct JsonCodec<std::vector<T>> {
    static void Write(JsonWriter& w, const std::vector<T>& v) {
        w.BeginArray();
        for (const T& e : v) JsonCodec<T>::Write(w, e);
        w.EndArray();
    }
    template <class V>
    static ReadStatus Read(const V& j, std::vector<T>& v, ReadContext& ctx) {
        v.clear();
        if (j.IsArray()) v.reserve(std::min(j.Size(), MaxStoredElements<T>()));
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
    template <class V>
    static ReadStatus Read(const V& j, OrderedSet<T>& v, ReadContext& ctx) {
        v.Clear();
        return ReadElements<T>(j, ctx, [&v](T&& e) { v.Insert(e); });
    }
};

// Why a record object is not this record's: none of its members is there, or more of
// the object's members are foreign than its own (another record's JSON). Extra members
// alone are fine (a newer version may add some); nullopt when the shape fits.
template <class T, class V>
std::optional<std::string> RecordShapeError(const V& j) {
    if constexpr (!SaveRecord<T>) {
        return std::nullopt;
    } else {
        if (!j.IsObject()) return std::nullopt;  // the reader reports that itself
        T probe = EmptyValue<T>();
        size_t own = 0;
        T::Visit(probe, [&](std::string_view name, auto&) {
            if (j.Member(name)) ++own;
        });
        if (own == 0) return "none of the record's members is there";
        const size_t foreign = j.Size() > own ? j.Size() - own : 0;
        if (foreign > own)
            return "more members belong to another record (" + std::to_string(foreign) +
                   ") than to this one (" + std::to_string(own) + ")";
        return std::nullopt;
    }
}

// The compact JSON text of a value; nullopt when it holds a float that is not finite.
template <class T>
std::optional<std::string> ToJsonText(const T& value) {
    JsonWriter w;
    JsonCodec<T>::Write(w, value);
    if (!w.Ok()) return std::nullopt;
    return w.Take();
}

// Reads a whole value; false (with ctx.Error()) when it is unreadable.
template <class T, class V>
bool FromValue(const V& j, T& out, ReadContext& ctx) {
    T value = EmptyValue<T>();
    if (JsonCodec<T>::Read(j, value, ctx) != ReadStatus::Ok) return false;
    out = std::move(value);
    return true;
}
template <class T>
bool FromJson(const Json& j, T& out, ReadContext& ctx) {
    return FromValue(DomValue(j), out, ctx);
}
}  // namespace save
