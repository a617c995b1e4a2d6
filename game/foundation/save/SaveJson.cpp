/*
 * Converts single values between their C++ types and stored JSON: numbers, flags, vectors,
 * rotations, times and item types. Writers go straight to the JsonWriter, while readers are
 * templates that check the JSON type and range before they assign. A reader reports through the
 * ReadContext, whose Invalid and Skip results travel up to the record and set codecs of the
 * header. The explicit instantiations at the end make the readers available to other source files.
 */
#include "game/foundation/save/SaveJson.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

#include "game/foundation/save/FlatJson.h"

namespace save {

namespace {
// An absent component is no error and leaves `out` at its starting value, which EmptyValue sets to
// zero for vectors and rotations.
template <class V>
ReadStatus ReadComponent(const V& j, std::string_view name, float& out, ReadContext& ctx) {
    const auto value = j.Member(name);
    if (!value) return ReadStatus::Ok;
    // The name is pushed before the read so that an error can tell where it arose, and popped on
    // failure as well, which keeps the path balanced for the caller.
    ctx.PushMember(name);
    const ReadStatus s = JsonCodec<float>::Read(*value, out, ctx);
    ctx.Pop();
    return s;
}
}  // namespace

void JsonCodec<int>::Write(JsonWriter& w, const int& v) {
    w.Int(v);
}
// Writes `v` only after all checks have passed. A missing Integer() result is split into two
// messages: a number with a fraction or a float form, and a whole number too large to hold.
template <class V>
ReadStatus JsonCodec<int>::Read(const V& j, int& v, ReadContext& ctx) {
    if (!j.IsNumber()) return ctx.Invalid("expected an integer");
    const auto i = j.Integer();
    if (!i) {
        if (j.IsFloat()) return ctx.Invalid("expected an integer, found " + j.Dump());
        return ctx.Invalid("number out of 32-bit range");
    }
    // Integer() may give more than 32 bits, and the cast below would silently change such a value:
    // 2147483647 is accepted, 2147483648 is refused.
    if (*i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max())
        return ctx.Invalid("number out of 32-bit range");
    v = static_cast<int>(*i);
    return ReadStatus::Ok;
}

void JsonCodec<bool>::Write(JsonWriter& w, const bool& v) {
    w.Bool(v);
}
template <class V>
ReadStatus JsonCodec<bool>::Read(const V& j, bool& v, ReadContext& ctx) {
    if (!j.IsBool()) return ctx.Invalid("expected true or false");
    v = j.Bool();
    return ReadStatus::Ok;
}

void JsonCodec<float>::Write(JsonWriter& w, const float& v) {
    w.Float(v);
}
template <class V>
ReadStatus JsonCodec<float>::Read(const V& j, float& v, ReadContext& ctx) {
    if (!j.IsNumber()) return ctx.Invalid("expected a number");
    const double d = j.Number();
    // The range is tested while the value is still a double, because converting one beyond the
    // float range is undefined. 1e39 is refused; 0.1 passes and is rounded to the nearest float.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        return ctx.Invalid("number out of float range");
    v = static_cast<float>(d);
    return ReadStatus::Ok;
}

namespace {
// Vectors and rotations: objects of named float components, each optional on reading.
using Component = std::pair<std::string_view, float*>;

// Members appear in the order of the list, so the callers below fix the stored order as x, y, z
// and then w.
void WriteComponents(JsonWriter& w,
                     std::initializer_list<std::pair<std::string_view, float>> components) {
    w.BeginObject();
    for (const auto& [name, value] : components) {
        w.Key(name);
        w.Float(value);
    }
    w.EndObject();
}

// Stops at the first bad component, with earlier ones already written to their targets. The
// header's FromValue and ReadElements read into a temporary, so a half-read vector does not reach
// their callers.
template <class V>
ReadStatus ReadComponents(const V& j, std::initializer_list<Component> components,
                          const char* expected, ReadContext& ctx) {
    if (!j.IsObject()) return ctx.Invalid(expected);
    for (const auto& [name, out] : components)
        if (ReadComponent(j, name, *out, ctx) != ReadStatus::Ok) return ReadStatus::Invalid;
    return ReadStatus::Ok;
}
}  // namespace

void JsonCodec<engine::Vec3>::Write(JsonWriter& w, const engine::Vec3& v) {
    WriteComponents(w, {{"x", v.x}, {"y", v.y}, {"z", v.z}});
}
// The list holds pointers into `v`, so each component is read directly into its place.
template <class V>
ReadStatus JsonCodec<engine::Vec3>::Read(const V& j, engine::Vec3& v, ReadContext& ctx) {
    return ReadComponents(j, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}}, "expected an object {x,y,z}",
                          ctx);
}

void JsonCodec<engine::Quat>::Write(JsonWriter& w, const engine::Quat& q) {
    WriteComponents(w, {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
}
template <class V>
ReadStatus JsonCodec<engine::Quat>::Read(const V& j, engine::Quat& q, ReadContext& ctx) {
    return ReadComponents(j, {{"x", &q.x}, {"y", &q.y}, {"z", &q.z}, {"w", &q.w}},
                          "expected an object {x,y,z,w}", ctx);
}

void JsonCodec<DateTimeUtc>::Write(JsonWriter& w, const DateTimeUtc& v) {
    w.String(v.ToIsoText());
}
template <class V>
ReadStatus JsonCodec<DateTimeUtc>::Read(const V& j, DateTimeUtc& v, ReadContext& ctx) {
    if (!j.IsString()) return ctx.Invalid("expected a date-time text");
    const auto parsed = DateTimeUtc::ParseIso(j.String());
    if (!parsed) return ctx.Invalid("not a date-time: " + j.Dump());
    v = *parsed;
    return ReadStatus::Ok;
}

void JsonCodec<ItemType>::Write(JsonWriter& w, const ItemType& v) {
    w.String(ItemTypeName(v));
}
// Accepts a name or a number. An unknown type is skipped rather than invalid: the status passes up
// through the enclosing record, and ReadElements then drops that one element and keeps the rest of
// the set.
template <class V>
ReadStatus JsonCodec<ItemType>::Read(const V& j, ItemType& v, ReadContext& ctx) {
    std::optional<ItemType> parsed;
    if (j.IsString())
        parsed = ItemTypeFromName(j.String());
    else if (const auto i = j.Integer())
        parsed = ItemTypeFromNumber(*i);
    else
        return ctx.Invalid("expected an item type name");
    if (!parsed) return ctx.Skip("unknown item type " + j.Dump());
    v = *parsed;
    return ReadStatus::Ok;
}

// The template bodies are visible in this source file only, so each reader must be instantiated
// here for both document types. A new scalar type needs a line below as well as one in the
// header's list; otherwise its users fail to link.
#define ZENTAK_SAVE_SCALAR_READS(Type)                                               \
    template ReadStatus JsonCodec<Type>::Read(const DomValue&, Type&, ReadContext&); \
    template ReadStatus JsonCodec<Type>::Read(const FlatJson::Value&, Type&, ReadContext&);
ZENTAK_SAVE_SCALAR_READS(int)
ZENTAK_SAVE_SCALAR_READS(bool)
ZENTAK_SAVE_SCALAR_READS(float)
ZENTAK_SAVE_SCALAR_READS(engine::Vec3)
ZENTAK_SAVE_SCALAR_READS(engine::Quat)
ZENTAK_SAVE_SCALAR_READS(DateTimeUtc)
ZENTAK_SAVE_SCALAR_READS(ItemType)
#undef ZENTAK_SAVE_SCALAR_READS

}  // namespace save
