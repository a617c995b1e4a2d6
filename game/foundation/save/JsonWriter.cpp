#include "game/foundation/save/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace save {

std::optional<std::string> FormatRecordFloat(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0.0f) return "0.0";
    // The double holds the float exactly, so this rounds the float's true value.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                                 std::chars_format::scientific, 6);
    const std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));  // [-]d.dddddde[+-]XX
    const bool negative = sci.front() == '-';
    const size_t lead = negative ? 1 : 0;
    const size_t e = sci.find('e');
    std::string digits;
    digits += sci[lead];
    digits.append(sci.substr(lead + 2, e - lead - 2));
    int exponent = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
        out += ".0";
    } else {
        out.append(digits, 0, whole);
        out += '.';
        out.append(digits, whole);
    }
    return out;
}

void JsonWriter::BeforeValue() {
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (!_hasItems.empty()) {
        if (_hasItems.back()) _out += ',';
        _hasItems.back() = true;
    }
}

void JsonWriter::BeginObject() {
    BeforeValue();
    _out += '{';
    _hasItems.push_back(false);
}

void JsonWriter::EndObject() {
    _out += '}';
    _hasItems.pop_back();
}

void JsonWriter::BeginArray() {
    BeforeValue();
    _out += '[';
    _hasItems.push_back(false);
}

void JsonWriter::EndArray() {
    _out += ']';
    _hasItems.pop_back();
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    Quoted(name);
    _out += ':';
    _afterKey = true;
}

void JsonWriter::Int(int32_t value) {
    BeforeValue();
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    _out.append(buf, r.ptr);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    _out += value ? "true" : "false";
}

void JsonWriter::Float(float value) {
    BeforeValue();
    if (auto text = FormatRecordFloat(value)) {
        _out += *text;
    } else {
        _ok = false;
        _out += "null";
    }
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    Quoted(text);
}

void JsonWriter::Quoted(std::string_view text) {
    _out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': _out += "\\\""; break;
            case '\\': _out += "\\\\"; break;
            case '\n': _out += "\\n"; break;
            case '\r': _out += "\\r"; break;
            case '\t': _out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    constexpr char hex[] = "0123456789abcdef";
                    _out += "\\u00";
                    _out += hex[(c >> 4) & 0xf];
                    _out += hex[c & 0xf];
                } else {
                    _out += c;
                }
        }
    }
    _out += '"';
}

}  // namespace save
