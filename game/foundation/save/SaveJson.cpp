#include "game/foundation/save/SaveJson.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace save {

std::string ReadContext::Where(std::string_view what) const {
    std::string out;
    for (const auto& segment : _path) {
        if (!out.empty() && segment.front() != '[') out += '.';
        out += segment;
    }
    if (out.empty()) return std::string(what);
    return out + ": " + std::string(what);
}

std::string IndexSegment(size_t index) {
    std::string s(1, '[');
    s += std::to_string(index);
    s += ']';
    return s;
}

ReadStatus ReadContext::Invalid(std::string_view what) {
    if (_error.empty()) _error = Where(what);
    return ReadStatus::Invalid;
}

ReadStatus ReadContext::Skip(std::string_view what) {
    _lastSkip = Where(what);
    return ReadStatus::Skipped;
}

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

void JsonCodec<int>::Write(JsonWriter& w, const int& v) { w.Int(v); }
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

void JsonCodec<bool>::Write(JsonWriter& w, const bool& v) { w.Bool(v); }
ReadStatus JsonCodec<bool>::Read(const Json& j, bool& v, ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Invalid("expected true or false");
    v = j.get<bool>();
    return ReadStatus::Ok;
}

void JsonCodec<float>::Write(JsonWriter& w, const float& v) { w.Float(v); }
ReadStatus JsonCodec<float>::Read(const Json& j, float& v, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Invalid("expected a number");
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        return ctx.Invalid("number out of float range");
    v = static_cast<float>(d);
    return ReadStatus::Ok;
}

void JsonCodec<engine::Vec3>::Write(JsonWriter& w, const engine::Vec3& v) {
    w.BeginObject();
    w.Key("x");
    w.Float(v.x);
    w.Key("y");
    w.Float(v.y);
    w.Key("z");
    w.Float(v.z);
    w.EndObject();
}
ReadStatus JsonCodec<engine::Vec3>::Read(const Json& j, engine::Vec3& v, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Invalid("expected an object {x,y,z}");
    for (const auto& [name, out] : {std::pair{"x", &v.x}, {"y", &v.y}, {"z", &v.z}})
        if (ReadComponent(j, name, *out, ctx) != ReadStatus::Ok) return ReadStatus::Invalid;
    return ReadStatus::Ok;
}

void JsonCodec<engine::Quat>::Write(JsonWriter& w, const engine::Quat& q) {
    w.BeginObject();
    w.Key("x");
    w.Float(q.x);
    w.Key("y");
    w.Float(q.y);
    w.Key("z");
    w.Float(q.z);
    w.Key("w");
    w.Float(q.w);
    w.EndObject();
}
ReadStatus JsonCodec<engine::Quat>::Read(const Json& j, engine::Quat& q, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Invalid("expected an object {x,y,z,w}");
    for (const auto& [name, out] :
         {std::pair{"x", &q.x}, {"y", &q.y}, {"z", &q.z}, {"w", &q.w}})
        if (ReadComponent(j, name, *out, ctx) != ReadStatus::Ok) return ReadStatus::Invalid;
    return ReadStatus::Ok;
}

void JsonCodec<DateTimeUtc>::Write(JsonWriter& w, const DateTimeUtc& v) { w.String(v.ToIsoText()); }
ReadStatus JsonCodec<DateTimeUtc>::Read(const Json& j, DateTimeUtc& v, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Invalid("expected a date-time text");
    const auto parsed = DateTimeUtc::ParseIso(j.get_ref<const std::string&>());
    if (!parsed) return ctx.Invalid("not a date-time: " + j.dump());
    v = *parsed;
    return ReadStatus::Ok;
}

void JsonCodec<ItemType>::Write(JsonWriter& w, const ItemType& v) { w.String(ItemTypeName(v)); }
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
