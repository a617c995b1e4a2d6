#include "game/foundation/save/SaveJson.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

namespace save {

namespace {
std::optional<int64_t> Integer(const Json& j) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (j.is_number_integer()) return j.get<int64_t>();
    return std::nullopt;
}

ReadStatus ReadComponent(const Json& j, const char* name, float& out, ReadContext& ctx) {
    const auto it = j.find(name);
    if (it == j.end()) return ReadStatus::Ok;
    ctx.Push(name);
    const ReadStatus s = JsonCodec<float>::Read(*it, out, ctx);
    ctx.Pop();
    return s;
}
}  // namespace

void JsonCodec<int>::Write(JsonWriter& w, const int& v) {
    w.Int(v);
}
ReadStatus JsonCodec<int>::Read(const Json& j, int& v, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Invalid("expected an integer");
    const auto i = Integer(j);
    if (!i) {
        if (j.is_number_float()) return ctx.Invalid("expected an integer, found " + j.dump());
        return ctx.Invalid("number out of 32-bit range");
    }
    if (*i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max())
        return ctx.Invalid("number out of 32-bit range");
    v = static_cast<int>(*i);
    return ReadStatus::Ok;
}

void JsonCodec<bool>::Write(JsonWriter& w, const bool& v) {
    w.Bool(v);
}
ReadStatus JsonCodec<bool>::Read(const Json& j, bool& v, ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Invalid("expected true or false");
    v = j.get<bool>();
    return ReadStatus::Ok;
}

void JsonCodec<float>::Write(JsonWriter& w, const float& v) {
    w.Float(v);
}
ReadStatus JsonCodec<float>::Read(const Json& j, float& v, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Invalid("expected a number");
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        return ctx.Invalid("number out of float range");
    v = static_cast<float>(d);
    return ReadStatus::Ok;
}

namespace {
// Vectors and rotations: objects of named float components, each optional on reading.
using Component = std::pair<const char*, float*>;

void WriteComponents(JsonWriter& w,
                     std::initializer_list<std::pair<const char*, float>> components) {
    w.BeginObject();
    for (const auto& [name, value] : components) {
        w.Key(name);
        w.Float(value);
    }
    w.EndObject();
}

ReadStatus ReadComponents(const Json& j, std::initializer_list<Component> components,
                          const char* expected, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Invalid(expected);
    for (const auto& [name, out] : components)
        if (ReadComponent(j, name, *out, ctx) != ReadStatus::Ok) return ReadStatus::Invalid;
    return ReadStatus::Ok;
}
}  // namespace

void JsonCodec<engine::Vec3>::Write(JsonWriter& w, const engine::Vec3& v) {
    WriteComponents(w, {{"x", v.x}, {"y", v.y}, {"z", v.z}});
}
ReadStatus JsonCodec<engine::Vec3>::Read(const Json& j, engine::Vec3& v, ReadContext& ctx) {
    return ReadComponents(j, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}}, "expected an object {x,y,z}",
                          ctx);
}

void JsonCodec<engine::Quat>::Write(JsonWriter& w, const engine::Quat& q) {
    WriteComponents(w, {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
}
ReadStatus JsonCodec<engine::Quat>::Read(const Json& j, engine::Quat& q, ReadContext& ctx) {
    return ReadComponents(j, {{"x", &q.x}, {"y", &q.y}, {"z", &q.z}, {"w", &q.w}},
                          "expected an object {x,y,z,w}", ctx);
}

void JsonCodec<DateTimeUtc>::Write(JsonWriter& w, const DateTimeUtc& v) {
    w.String(v.ToIsoText());
}
ReadStatus JsonCodec<DateTimeUtc>::Read(const Json& j, DateTimeUtc& v, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Invalid("expected a date-time text");
    const auto parsed = DateTimeUtc::ParseIso(j.get_ref<const std::string&>());
    if (!parsed) return ctx.Invalid("not a date-time: " + j.dump());
    v = *parsed;
    return ReadStatus::Ok;
}

void JsonCodec<ItemType>::Write(JsonWriter& w, const ItemType& v) {
    w.String(ItemTypeName(v));
}
ReadStatus JsonCodec<ItemType>::Read(const Json& j, ItemType& v, ReadContext& ctx) {
    std::optional<ItemType> parsed;
    if (j.is_string())
        parsed = ItemTypeFromName(j.get_ref<const std::string&>());
    else if (const auto i = Integer(j))
        parsed = ItemTypeFromNumber(*i);
    else
        return ctx.Invalid("expected an item type name");
    if (!parsed) return ctx.Skip("unknown item type " + j.dump());
    v = *parsed;
    return ReadStatus::Ok;
}

}  // namespace save
